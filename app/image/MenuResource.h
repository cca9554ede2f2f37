#pragma once

class QMenu;

// Fills `menu` with menu resource `id` of the module that holds it: one action per item with
// its text and its command id as the action's data, separators kept. False when no module has it.
bool LoadMenuResource(QMenu& menu, int id);
