#pragma once

class QString;
class QWidget;

// The look shared by the main window's panels while their contents are
// still to come: a title row and an empty body.
void KSAddPanelTitle(QWidget* panel, const QString& title);

// Slots whose panel is still to come note each call in the debug log, so a
// wiring mistake shows up there.
void KSLogPanelSlot(const char* function);
