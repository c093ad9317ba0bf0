/*
 * Implements the Dialogs interface with modal Qt dialogs and message boxes parented to the given
 * widget. The open and save dialogs share one setup routine and one start directory. Each keeps
 * its own last-chosen file, so reopening either one preselects what it returned last. The question
 * boxes make Cancel both the default and the escape button, so only a deliberate click saves or
 * discards.
 */
#include "ui/FileDialogs.h"

#include "data/NckFileName.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>

namespace {

const QString DataFileFilter = QStringLiteral("Filter1 (*.nck)");

// Returns nothing when the dialog is cancelled or selects nothing; only an accepted choice updates
// `last`, so a cancel leaves the remembered file as it was.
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
    // Both file modes used here yield a single file, so the first selection is the choice.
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
    // A name typed without a suffix gets ".nck" added by the dialog itself.
    dialog.setDefaultSuffix(QStringLiteral("nck"));
    return ask(dialog, openLast_, startDirectory_);
}

std::optional<std::string> FileDialogs::AskSaveFileName(const std::string& title)
{
    QFileDialog dialog(parent_);
    dialog.setObjectName(QStringLiteral("SaveDialog1"));
    dialog.setWindowTitle(QString::fromStdString(title));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    // The dialog asks before it overwrites the name typed (Qt's default for a
    // save dialog). The name written is that one made to end in ".nck", which
    // may be another file: ask about that one as well.
    const std::optional<std::string> chosen = ask(dialog, saveLast_, startDirectory_);
    if (!chosen)
        return std::nullopt;
    const QString written = QString::fromStdString(NckFileName(*chosen));
    // Asks only when adding the suffix changed the name and that other file already exists; the
    // dialog has already asked about the typed name.
    if (written != QString::fromStdString(*chosen) && QFileInfo::exists(written)) {
        const auto answer = QMessageBox::question(
            parent_, QApplication::applicationName(),
            QStringLiteral("%1 already exists.\nDo you want to replace it?").arg(written));
        // "No", or closing the box, comes back as a cancel.
        if (answer != QMessageBox::Yes)
            return std::nullopt;
    }
    // The name is returned as chosen, not with the suffix added here.
    return chosen;
}

void FileDialogs::ShowError(const std::string& message)
{
    QMessageBox box(QMessageBox::Critical, QApplication::applicationName(),
                    QString::fromStdString(message), QMessageBox::Ok, parent_);
    box.exec();
}

Dialogs::UnsavedRunAnswer FileDialogs::AskAboutUnsavedRun(const std::string& question)
{
    QMessageBox box(QMessageBox::Warning, QApplication::applicationName(), QString::fromStdString(question),
                    QMessageBox::NoButton, parent_);
    box.setObjectName(QStringLiteral("UnsavedRunBox"));
    QPushButton* save = box.addButton(QStringLiteral("&Save Data..."), QMessageBox::AcceptRole);
    QPushButton* discard = box.addButton(QStringLiteral("&Discard..."), QMessageBox::DestructiveRole);
    QPushButton* cancel = box.addButton(QMessageBox::Cancel);
    // Return or Escape, pressed without reading, keeps the run.
    box.setDefaultButton(cancel);
    box.setEscapeButton(cancel);
    box.exec();
    // Escape or closing the box counts as the cancel button, so anything but Save or Discard keeps
    // the run.
    if (box.clickedButton() == save)
        return UnsavedRunAnswer::Save;
    if (box.clickedButton() == discard)
        return UnsavedRunAnswer::Discard;
    return UnsavedRunAnswer::Cancel;
}

bool FileDialogs::ConfirmDiscard(const std::string& question)
{
    QMessageBox box(QMessageBox::Warning, QApplication::applicationName(), QString::fromStdString(question),
                    QMessageBox::NoButton, parent_);
    box.setObjectName(QStringLiteral("DiscardRunBox"));
    QPushButton* discard = box.addButton(QStringLiteral("&Discard the run"), QMessageBox::DestructiveRole);
    QPushButton* cancel = box.addButton(QMessageBox::Cancel);
    box.setDefaultButton(cancel);
    box.setEscapeButton(cancel);
    box.exec();
    // True only for the discard button; Return, Escape and closing the box all answer no.
    return box.clickedButton() == discard;
}
