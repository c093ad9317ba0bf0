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
    std::vector<std::string> errors;
    std::vector<std::string> saveTitles;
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

private:
    static std::optional<std::string> next(std::deque<std::optional<std::string>>& answers)
    {
        if (answers.empty())
            return std::nullopt;
        auto answer = answers.front();
        answers.pop_front();
        return answer;
    }
};
