#pragma once
#include <string>

class QXDateHandler {
public:
    // "%d天%d时%d分%d秒" for a positive interval in seconds, "" otherwise.
    static std::string stringRemindingTimeWithInterval(double interval);
};
