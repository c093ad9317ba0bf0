#pragma once

#include "experiment/DisplayFacts.h"

#include <QString>

#include <optional>
#include <string>
#include <variant>

class QScreen;

// Where the two views go: the participant's full-screen view on one screen,
// the experimenter's window on another where there is one.
struct ChosenScreens {
    QScreen* Participant = nullptr;
    QScreen* Experimenter = nullptr; // nothing with one screen
};

// The screen --screen names, by its number among the window system's
// screens (from 0) or by its name, else the primary one; the experimenter's
// is the first other. A screen that is not there, or a name two screens
// share, is a message listing the screens.
std::variant<ChosenScreens, QString> ChooseScreens(const std::optional<std::string>& choice);

// What the window system says of a screen.
DisplayFacts FactsOf(const QScreen& screen);
