#include "CommonWebVC.h"

#include "BaseRequest.h"
#include "base/Log.h"
#include "ui/View.h"
#include "web/HtmlView.h"

CommonWebVC::CommonWebVC() = default;

CommonWebVC::~CommonWebVC() {
    // The page goes with the screen: emptied, stopped, cut from this screen, taken out of the view.
    if (wvMainWeb) {
        wvMainWeb->onStartLoad = nullptr;
        wvMainWeb->onFinishLoad = nullptr;
        wvMainWeb->onFailLoad = nullptr;
        wvMainWeb->loadHTMLString("", "");
        wvMainWeb->stopLoading();
        wvMainWeb->removeFromSuperview();
    }
}

void CommonWebVC::setStrTitle(const std::string& title) {
    strTitle_ = title;
    setTitle(title);
}

void CommonWebVC::setStrAbsoluteUrl(const std::string& url) {
    strAbsoluteUrl_ = url;
    loadData();
}

void CommonWebVC::setStrHtmlBody(const std::string& html) {
    strHtmlBody_ = html;
    if (wvMainWeb) wvMainWeb->loadHTMLString(html, BaseRequest::serviceHost());
}

void CommonWebVC::loadData() {
    if (wvMainWeb) wvMainWeb->loadURL(strAbsoluteUrl_);
}

void CommonWebVC::viewDidLoad() {
    SecondLevelViewController::viewDidLoad();
    setUpView();
}

void CommonWebVC::setUpView() {
    baseSetup(BackButtonPop);
    wvMainWeb = std::make_shared<web::HtmlView>(view()->bounds());
    wvMainWeb->scalesPageToFit = true;
    wvMainWeb->setBackgroundColor(gfx::Color::clear());
    std::weak_ptr<CommonWebVC> weak = weakSelf<CommonWebVC>();
    wvMainWeb->onStartLoad = [weak] {
        if (auto self = weak.lock()) self->webViewDidStartLoad();
    };
    wvMainWeb->onFinishLoad = [weak] {
        if (auto self = weak.lock()) self->webViewDidFinishLoad();
    };
    wvMainWeb->onFailLoad = [weak](int64_t) {
        if (auto self = weak.lock()) self->webViewDidFailLoad();
    };
    std::string address;
    if (!strAbsoluteUrl_.empty()) {
        address = strAbsoluteUrl_;
    } else {
        address = BaseRequest::serviceHost() + strWebUrl_;
        base::Log::line("web page: " + strWebUrl_);
    }
    if (!wvMainWeb->loadURL(address)) base::Log::line("web page: not an http/https address, nothing loaded");
    view()->addSubview(wvMainWeb);
}

void CommonWebVC::webViewDidStartLoad() {
    showLoading("正在加载");
}

void CommonWebVC::webViewDidFinishLoad() {
    hideLoading();
    // A page shown only up to its budget of work says it was too large.
    if (wvMainWeb && !wvMainWeb->failureMessage().empty()) showMessage(wvMainWeb->failureMessage());
}

// A failed load keeps what the screen shows; only a page refused for its size says so, as an
// answer refused for its size does.
void CommonWebVC::webViewDidFailLoad() {
    hideLoading();
    if (wvMainWeb && !wvMainWeb->failureMessage().empty()) showMessage(wvMainWeb->failureMessage());
}

void CommonWebVC::popVC() {
    if (wvMainWeb && wvMainWeb->canGoBack()) {
        wvMainWeb->goBack();
        return;
    }
    SecondLevelViewController::popVC();
}
