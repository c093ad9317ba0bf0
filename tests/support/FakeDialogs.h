/*
 * Stands in for the program's dialogs with answers a test queues ahead of time, each question
 * taking the front answer. Every question, error and save title is recorded in order for later
 * checks.
 */
#pragma once

#include "experiment/Dialogs.h"

#include <deque>
#include <optional>
#include <string>
#include <vector>

// Dialog answers are queued up front; an empty queue answers "cancel".
class FakeDialogs : public Dialogs {
public:
    std::deque<std::optional<std::string>> openAnswers;
    std::deque<std::optional<std::string>> saveAnswers;
    std::deque<UnsavedRunAnswer> unsavedRunAnswers;
    std::deque<bool> discardAnswers;
    std::vector<std::string> errors;
    std::vector<std::string> saveTitles;
    std::vector<std::string> unsavedRunQuestions;
    std::vector<std::string> discardQuestions;
    // How many times each file-name dialog was shown, counting the ones answered by an empty
    // queue.
    int openAsked = 0;
    int saveAsked = 0;

    std::optional<std::string> AskOpenFileName() override
    {
        ++openAsked;
        return next(openAnswers);
    }
    std::optional<std::string> AskSaveFileName(const std::string& title) override
    {
        ++saveAsked;
        saveTitles.push_back(title);
        return next(saveAnswers);
    }
    void ShowError(const std::string& message) override { errors.push_back(message); }
    UnsavedRunAnswer AskAboutUnsavedRun(const std::string& question) override
    {
        unsavedRunQuestions.push_back(question);
        return next(unsavedRunAnswers, UnsavedRunAnswer::Cancel);
    }
    bool ConfirmDiscard(const std::string& question) override
    {
        discardQuestions.push_back(question);
        return next(discardAnswers, false);
    }

private:
    // Pops the oldest queued answer; on an empty queue gives `cancel`, which is an empty name for
    // the file dialogs, Cancel for an unsaved run and false for a discard.
    template <class Answer>
    static Answer next(std::deque<Answer>& answers, Answer cancel = {})
    {
        if (answers.empty())
            return cancel;
        Answer answer = answers.front();
        answers.pop_front();
        return answer;
    }
};
