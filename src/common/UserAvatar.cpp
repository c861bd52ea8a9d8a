#include "UserAvatar.h"

#include "AccountRecord.h"
#include "BaseRequest.h"
#include "UserManager.h"
#include "ui/ImageView.h"

namespace UserAvatar {

std::string address(const std::string& avatarImg) {
    // "//host/…" would name another host; only a path on the service host is loaded.
    if (avatarImg.empty() || avatarImg[0] != '/' || avatarImg.starts_with("//")) return "";
    return BaseRequest::serviceHost() + avatarImg;
}

std::string storedAvatarImg() {
    return AccountRecord::userField("avatarImg");
}

void show(ui::ImageView& imageView, const std::shared_ptr<gfx::Image>& placeholder) {
    std::string url = address(storedAvatarImg());
    if (url.empty())
        imageView.setImage(placeholder);
    else
        imageView.setImageWithURL(url, placeholder);
}

} // namespace UserAvatar
