// The class library's action link: a menu item or tool button bound to an action. Uses Qt only.
#pragma once

class QAction;

// Binds a menu item to an action as the class library's action link does: the item shows the action's
// enabled and checked state and its shortcut, and runs the action; its caption stays its own.
void LinkToAction(QAction* item, QAction* action);
