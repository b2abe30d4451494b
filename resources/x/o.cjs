/* Quillmoor skin: a Qt style sheet applied to the main window when this file is present. */
QPushButton {
    color: #1d2733;
    background: qlineargradient(x1: 0, y1: 0, x2: 0, y2: 1, stop: 0 #ffffff, stop: 1 #e3e7ed);
    border: 1px solid #98a2ae;
    border-radius: 4px;
}
QPushButton:hover {
    background: qlineargradient(x1: 0, y1: 0, x2: 0, y2: 1, stop: 0 #f4f9ff, stop: 1 #d9e8fa);
    border-color: #3b7dd8;
}
QPushButton:pressed {
    background: #c9dcf4;
}
QPushButton:focus {
    border: 2px solid #3b7dd8;
}
QPushButton:disabled {
    color: #8b929b;
    background: #eceef1;
    border-color: #c3c8ce;
}
QGroupBox {
    border: 1px solid #b3bac3;
    border-radius: 4px;
    margin-top: 7px;
}
/* A title stands on the window's button face, so it takes the button text colour (the style would
   take the colour of text in lists). */
QGroupBox::title {
    subcontrol-origin: margin;
    left: 8px;
    padding: 0 3px;
    color: palette(button-text);
}
QProgressBar {
    color: #1d2733;
    background: #ffffff;
    border: 1px solid #98a2ae;
    border-radius: 3px;
    text-align: center;
}
QProgressBar::chunk {
    background: #8dbcf0;
}
/* Every background here comes with its text colour, so that a dark desktop palette cannot put its
   light text on these light backgrounds. */
QTreeView {
    color: #1d2733;
    background: #ffffff;
    border: 1px solid #98a2ae;
    padding: 1px;
    selection-background-color: #2a64b2;
    selection-color: #ffffff;
}
/* The focus border takes the padding's place, so that nothing inside the list moves. */
QTreeView:focus {
    border: 2px solid #3b7dd8;
    padding: 0px;
}
