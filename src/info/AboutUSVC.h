#pragma once
// The native about page ("关于我们"): the platform's banner with the version, an introduction of
// the operating company, the customer-service and business contacts, and three lines that look
// like links but do nothing. Everything is compiled in; the page only scrolls.
#include <string>

#include "SecondLevelViewController.h"

class AboutUSVC : public SecondLevelViewController {
public:
    // The introduction paragraph (five leading blanks), also the FAQ answer page's text.
    static const std::string& introduction();

protected:
    void viewDidLoad() override;
    void createView();
};
