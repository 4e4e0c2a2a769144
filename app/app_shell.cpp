/*
 * Carries out the main window's shell commands by handing each one to a Qt helper: the printer,
 * the help viewer, the About box or the Export dialog, each tied to the window given through
 * SetWindow.
 */
#include "app/app_shell.h"

#include <QFileInfo>

#include "app/about/about_box.h"
#include "app/about/version_info.h"
#include "app/help/help_viewer.h"
#include "ui/export/export_dialog.h"

namespace ondela {

AppShell::AppShell(UserDialogs& dialogs, DesignSession& ws)
    : m_ws(ws), m_printer(dialogs, m_printers) {}

void AppShell::PrintWindow(const std::string& title) {
    // A QPointer reads null once its window has been destroyed, so printing is then skipped.
    if (m_window) m_printer.PrintWindowImage(m_window, QString::fromStdString(title));
}

bool AppShell::InitHelp(const std::string& helpPath) {
    return QFileInfo(QString::fromStdString(helpPath)).isFile();
}

bool AppShell::ShowHelp(const std::string& helpPath) {
    return HelpViewer::ShowHelp(m_window, QString::fromStdString(helpPath)) != nullptr;
}

void AppShell::CloseHelp() {
    HelpViewer::CloseAllHelp();
}

void AppShell::ShowAbout() {
    AboutBox about(m_window);
    about.exec();
}

void AppShell::ShowExport() {
    VersionStrings strings;
    ReadVersionInfo(BuiltInVersionBlock, strings);
    ExportDialog dialog(m_ws, strings.productName, strings.productVersion, nullptr, m_window,
                        &m_exportChoices);
    dialog.exec();
    // The choices are stored whether the dialog was accepted or cancelled, because the result of
    // exec is not checked.
    m_exportChoices = dialog.Session().choices;
}

std::string AppShell::ProductCaption() {
    return MainWindowCaption();
}

}  // namespace ondela
