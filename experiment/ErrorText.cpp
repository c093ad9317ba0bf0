/*
 * Gives error-box messages a closing full stop where their last character calls for one.
 */
#include "experiment/ErrorText.h"

std::string ErrorBoxText(std::string message)
{
    // The comparison is unsigned, so bytes above 127 (UTF-8 text) count as above '.'. "failed"
    // gains a stop; "failed." and "failed!" do not.
    if (!message.empty() && static_cast<unsigned char>(message.back()) > static_cast<unsigned char>('.'))
        message += '.';
    return message;
}
