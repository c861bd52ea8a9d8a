#pragma once
// The in-app web screen for the operator's pages: configured with a title and either a path on the
// service host (`strWebUrl`) or a full address (`strAbsoluteUrl`, which wins), then pushed. The
// page loads when the view loads; "正在加载" shows while a page loads; the back button first goes
// back inside the page's own history.
#include <memory>
#include <string>

#include "SecondLevelViewController.h"

namespace web {
class HtmlView;
}

class CommonWebVC : public SecondLevelViewController {
public:
    CommonWebVC();
    ~CommonWebVC() override;

    const std::string& strTitle() const { return strTitle_; }
    // Also the navigation title, at once.
    void setStrTitle(const std::string& title);
    const std::string& strWebUrl() const { return strWebUrl_; }
    void setStrWebUrl(const std::string& path) { strWebUrl_ = path; }
    const std::string& strAbsoluteUrl() const { return strAbsoluteUrl_; }
    // Stores the address and loads it at once when the web view exists (not before the view loads).
    void setStrAbsoluteUrl(const std::string& url);
    const std::string& strHtmlBody() const { return strHtmlBody_; }
    // Shows `html` with the service host's root address as base.
    void setStrHtmlBody(const std::string& html);

    // Loads `strAbsoluteUrl` into the web view.
    void loadData();
    // Back inside the page's history first, else pops the screen.
    void popVC() override;

    std::shared_ptr<web::HtmlView> wvMainWeb;

protected:
    void viewDidLoad() override;
    void setUpView();

    void webViewDidStartLoad();
    void webViewDidFinishLoad();
    void webViewDidFailLoad();

private:
    std::string strTitle_;
    std::string strWebUrl_;
    std::string strAbsoluteUrl_;
    std::string strHtmlBody_;
};
