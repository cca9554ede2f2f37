#pragma once

#include <QColor>

// The caption the image window shows over a focus-stacking view, and the status text colours.
//
// The string id for a view kind: 1 the live view ("<live>" while live runs, else "<freeze>"),
// 2 the stack view ("<captured>" for one image, "<result>" for several, as kind 1 for none);
// 0 for any other kind.
int StackCaptionTextId(int kind, bool live, int stackImages);
// Status text colour index: 1 blue, 2 green, 3 red, 4 cyan, 5 magenta, 6 yellow, 7 white,
// anything else black.
QColor StatusTextColour(int index);
