#pragma once

#include <QString>

class QApplication;

namespace zachet {

// The program's name as people read it, in the menu and from screen readers. It is not
// the toolkit's display name, which would be added to every window title after «Тест».
QString DisplayName();

// What the program tells the toolkit before its window is built: its names, its style and
// icon, and the Russian texts of the toolkit's own dialogs.
void ConfigureApplication(QApplication& app);

}  // namespace zachet
