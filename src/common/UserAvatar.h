#pragma once
// The user's avatar picture, as the gesture screens and the profile show it: loaded from the service
// host followed by the account record's "avatarImg", but only when that is a path on the host (it
// starts with "/", not "//"), so a record can never send the image request to another host. Anything
// else loads nothing and the placeholder stays.
#include <memory>
#include <string>

#include "base/Value.h"

namespace gfx {
class Image;
} // namespace gfx
namespace ui {
class ImageView;
} // namespace ui

namespace UserAvatar {

// The service host + `avatarImg` when that is a path on the host; "" otherwise (nothing to load).
std::string address(const std::string& avatarImg);
// The stored account record's "userIndex" → "avatarImg" ("" when the record or the entry is missing).
std::string storedAvatarImg();
// Shows the stored avatar in `imageView`: `placeholder` until the picture arrives, and for good when
// there is no address to load from.
void show(ui::ImageView& imageView, const std::shared_ptr<gfx::Image>& placeholder);

} // namespace UserAvatar
