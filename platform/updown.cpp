/*
 * Stacks two auto-repeating arrow buttons vertically; a click on either moves the position by
 * Increment up or down, keeps it within Min to Max, then emits Click.
 */
#include "platform/updown.h"

#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

TUpDown::TUpDown(QWidget* parent) : QWidget(parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto arrow = [this, layout](QToolButton*& field, Qt::ArrowType type, int sign) {
        field = new QToolButton(this);
        field->setArrowType(type);
        field->setAutoRepeat(true);
        field->setFocusPolicy(Qt::NoFocus);
        field->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        layout->addWidget(field);
        connect(field, &QToolButton::clicked, this, [this, sign] { Move(sign); });
    };
    arrow(UpButton, Qt::UpArrow, 1);
    arrow(DownButton, Qt::DownArrow, -1);
}

void TUpDown::SetPosition(int position)
{
    // std::clamp expects Min not above Max.
    FPosition = std::clamp(position, Min, Max);
}

void TUpDown::Move(int sign)
{
    // Computed in long long so that a large Increment cannot overflow int; for example, 2147483647
    // + 1 is clamped to Max.
    const long long next = static_cast<long long>(FPosition) + static_cast<long long>(sign) * Increment;
    SetPosition(static_cast<int>(std::clamp<long long>(next, Min, Max)));
    emit Click();
}
