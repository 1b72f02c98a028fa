// Leafwright: joins an electronic book stored as many HTML files in one
// folder into one HTML file.
//
// Start-up: the application object takes its title from the program file's
// name and loads its icon; the one window FrameForm is created and shown; the
// message loop runs until the user closes the window, and the program then
// ends with exit status 0.  "leafwright BOOK" selects BOOK at start (Qt
// takes its usual options, such as -platform, first).  SIGINT, SIGTERM,
// SIGHUP and SIGPIPE end it as they usually do, after removing any temporary
// file of a conversion under way.

#include <QApplication>
#include <string>

#include "conversion/files/interrupt_cleanup.h"
#include "ui/startup.h"

int main(int argc, char* argv[]) {
  // An interrupted conversion leaves no temporary file behind.
  leafwright::InstallInterruptCleanup();
  const std::string program_path = argv[0];
  QApplication application(argc, argv);
  leafwright::WindowProgram program(program_path);
  program.SelectBookOf(QApplication::arguments());
  program.FrameForm.show();
  application.exec();
  return 0;
}
