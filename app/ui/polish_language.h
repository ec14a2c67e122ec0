#pragma once

class QCoreApplication;

namespace korvina::ui {

// Makes the program Polish whatever the system says: the default locale (month and day names,
// Monday first in date pickers) and Qt's own Polish texts for its dialogs and buttons, from the
// translations the system ships. False when those translations are not installed; the locale
// is set anyway.
bool usePolishLanguage(QCoreApplication& app);

}  // namespace korvina::ui
