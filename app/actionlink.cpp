#include "app/actionlink.h"

#include <QAction>

// A menu item bound to an action shows the action's state and runs it, as the class library's action link
// does; its caption is its own, so the language file can set it by the item's Tag.
void LinkToAction(QAction* item, QAction* action)
{
    item->setText(action->text());
    item->setIcon(action->icon());
    item->setCheckable(action->isCheckable());
    // The action's shortcut is shown in the menu; only the action itself answers it.
    item->setShortcutContext(Qt::WidgetShortcut);
    auto sync = [item, action] {
        item->setEnabled(action->isEnabled());
        item->setChecked(action->isChecked());
        item->setShortcut(action->shortcut());
    };
    QObject::connect(action, &QAction::changed, item, sync);
    QObject::connect(item, &QAction::triggered, action, [action] { action->trigger(); });
    sync();
}
