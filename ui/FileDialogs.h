#pragma once

#include "experiment/Dialogs.h"

#include <QString>

class QWidget;

// OpenDialog1, SaveDialog1, the error box and the questions about a run that
// could not be saved, as modal Qt dialogs.
class FileDialogs : public Dialogs {
public:
    explicit FileDialogs(QWidget* parent) : parent_(parent) {}

    void SetStartDirectory(const QString& directory);

    std::optional<std::string> AskOpenFileName() override;
    std::optional<std::string> AskSaveFileName(const std::string& title) override;
    void ShowError(const std::string& message) override;
    UnsavedRunAnswer AskAboutUnsavedRun(const std::string& question) override;
    bool ConfirmDiscard(const std::string& question) override;

private:
    QWidget* parent_;
    QString openLast_; // each dialog shows the file chosen last
    QString saveLast_;
    QString startDirectory_;
};
