#pragma once

class QApplication;

namespace zachet {

// What the program tells the toolkit before its window is built: its names, its style and
// icon, and the Russian texts of the toolkit's own dialogs.
void ConfigureApplication(QApplication& app);

}  // namespace zachet
