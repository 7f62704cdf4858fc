// The small up-down control beside a numeric edit (the class library's up-down): its arrows step Position by
// Increment within Min..Max and report each step with Click. Uses Qt Widgets only.
#pragma once

#include <QWidget>

class QToolButton;

// The small up-down beside an edit: its arrows step Position by Increment within Min..Max.
class TUpDown : public QWidget {
    Q_OBJECT
public:
    explicit TUpDown(QWidget* parent = nullptr);
    int Min = 0;
    int Max = 100;
    int Increment = 1;
    int Position() const { return FPosition; }
    void SetPosition(int position);
    QToolButton* UpButton = nullptr;
    QToolButton* DownButton = nullptr;

signals:
    void Click();

private:
    void Move(int sign);
    int FPosition = 0;
};
