#pragma once

#include <QSplitter>

// A splitter whose bars cannot be dragged: its handles ignore presses, moves, releases and
// double clicks. The owner sets the pane sizes in code.
class CFixedSplitterWnd : public QSplitter {
public:
    explicit CFixedSplitterWnd(Qt::Orientation orientation, QWidget* parent = nullptr);

    // Sizes of the panes (rows of a vertical splitter, columns of a horizontal one), each at
    // least `minimum`.
    void SetPaneSizes(const QList<int>& sizes, int minimum = 0);

protected:
    QSplitterHandle* createHandle() override;
};
