#include "ui/FileDialogs.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>

namespace {

const QString DataFileFilter = QStringLiteral("Filter1 (*.nck)");

std::optional<std::string> ask(QFileDialog& dialog, QString& last, const QString& startDirectory)
{
    // Qt's own dialog behaves the same on every desktop, and can be driven by
    // the end-to-end test.
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    dialog.setNameFilter(DataFileFilter);
    dialog.setDirectory(startDirectory);
    if (!last.isEmpty())
        dialog.selectFile(last);
    dialog.setSizeGripEnabled(true);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    last = dialog.selectedFiles().constFirst();
    return last.toStdString();
}

} // namespace

void FileDialogs::SetStartDirectory(const QString& directory)
{
    startDirectory_ = directory;
}

std::optional<std::string> FileDialogs::AskOpenFileName()
{
    QFileDialog dialog(parent_);
    dialog.setObjectName(QStringLiteral("OpenDialog1"));
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setDefaultSuffix(QStringLiteral("nck"));
    return ask(dialog, openLast_, startDirectory_);
}

std::optional<std::string> FileDialogs::AskSaveFileName()
{
    QFileDialog dialog(parent_);
    dialog.setObjectName(QStringLiteral("SaveDialog1"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    // Asks before an existing file is overwritten (Qt's default for a save dialog).
    return ask(dialog, saveLast_, startDirectory_);
}

void FileDialogs::ShowError(const std::string& message)
{
    QMessageBox box(QMessageBox::Critical, QApplication::applicationName(),
                    QString::fromStdString(message), QMessageBox::Ok, parent_);
    box.exec();
}
