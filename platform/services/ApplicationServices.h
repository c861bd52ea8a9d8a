#pragma once
// Connects the application object to the outside services: addresses handed to openURL reach the
// telephone dialer ("tel:") and nothing else, and remote-notification registration is answered by
// the push stand-in with a device token of this installation.
namespace ui {
class Application;
}

namespace services {

void connectApplication(ui::Application& application);

} // namespace services
