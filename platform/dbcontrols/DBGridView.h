// Internals of the data-aware grid shared by its sources: the scroll area that
// paints it and takes its input, and the data link that follows the dataset.
#pragma once

#include "DBGrids.h"

#include <QAbstractScrollArea>

class TDBGrid::View : public QAbstractScrollArea {
  public:
    explicit View(TDBGrid *grid);

  protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;
    bool eventFilter(QObject *watched, QEvent *event) override; // the in-place editor's keys
    // Showing, focus: what the view looks like when its window opens (DBGridPaint.cpp).
    void showEvent(QShowEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

  private:
    TDBGrid *m_grid;
};

class TDBGrid::Link : public TDataLink {
  public:
    explicit Link(TDBGrid *grid) : m_grid(grid) {}
    void ActiveChanged() override;
    void DataSetChanged() override;
    void DataSetScrolled(int distance) override;
    void RecordChanged(TField *field) override;
    void EditingChanged() override;
    void UpdateData() override;
    void LayoutChanged() override;

  private:
    TDBGrid *m_grid;
};
