#pragma once

#include <optional>
#include <string>

// The modal questions the frame work asks the user. The window implements them
// with real file dialogs and message boxes; tests give the answers up front.
class Dialogs {
public:
    virtual ~Dialogs() = default;

    // An empty result means the dialog was cancelled.
    virtual std::optional<std::string> AskOpenFileName() = 0;
    // Asks before an existing file is overwritten; cancelling that counts as
    // cancelling. `title` says what will be saved.
    virtual std::optional<std::string> AskSaveFileName(const std::string& title) = 0;

    // The program's error box: stop icon, the program's title as caption.
    virtual void ShowError(const std::string& message) = 0;

    // Asked before something would replace a run that could not be saved.
    enum class UnsavedRunAnswer { Save, Discard, Cancel };
    virtual UnsavedRunAnswer AskAboutUnsavedRun(const std::string& question) = 0;
    // The second, explicit yes before that run is thrown away; false keeps it.
    virtual bool ConfirmDiscard(const std::string& question) = 0;
};
