#include "ui/Form1.h"

#include <QEvent>

namespace quillmoor {

void Form1::ListView1_MouseDown(QMouseEvent*) {}
void Form1::ListView1_ItemClick(const QModelIndex&) {}
void Form1::ListView1_MouseMove(QMouseEvent*) {}
void Form1::ListView1_MouseUp(QMouseEvent*) {}
void Form1::ListView1_DblClick() {}
void Form1::ListView1_KeyDown(QKeyEvent*) {}
void Form1::surfaceMouseMove() {}
void Form1::pushButtonMouseMove() {}
void Form1::mouseMoveEvent(QMouseEvent*) {}
bool Form1::eventFilter(QObject* watched, QEvent* event) { return QWidget::eventFilter(watched, event); }

} // namespace quillmoor
