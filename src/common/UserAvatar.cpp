#include "UserAvatar.h"

#include "BaseRequest.h"
#include "UserManager.h"
#include "base/UserDefaults.h"
#include "ui/ImageView.h"

namespace UserAvatar {

std::string address(const std::string& avatarImg) {
    // "//host/…" would name another host; only a path on the service host is loaded.
    if (avatarImg.empty() || avatarImg[0] != '/' || avatarImg.starts_with("//")) return "";
    return BaseRequest::serviceHost() + avatarImg;
}

std::string storedAvatarImg() {
    const auto& record = base::UserDefaults::standard().objectForKey(kDefaultsUserInfo);
    return base::text(base::entry(record, "userIndex"), "avatarImg");
}

void show(ui::ImageView& imageView, const std::shared_ptr<gfx::Image>& placeholder) {
    std::string url = address(storedAvatarImg());
    if (url.empty())
        imageView.setImage(placeholder);
    else
        imageView.setImageWithURL(url, placeholder);
}

} // namespace UserAvatar
