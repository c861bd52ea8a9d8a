#pragma once
// What an end of the session does to the screens already drawn, in one place for every screen.
//
//   - Typed secrets go: every password and one-time code typed on a screen of the tabs' stacks is
//     emptied, as after an outcome not known (the refused session's login comes over them; whoever
//     logs in next types their own). What the login screen's own user types stays.
//   - Once the stored session has been replaced (a login, a logout, the lock screen's lock-out),
//     the screens drawn under the one before leave: each stack goes back to its root, at once and
//     without sliding, so nothing that session showed, was typed for it or would send for it is
//     shown to or sent by anybody else. The tab roots stay and load for the new session themselves.
//     The stack in view when a logout leaves nobody logged in is left to the road that logged out,
//     which takes it home itself (the settings two seconds after their toast, the gesture screens
//     through their alert); under a presented screen (the login screen, the lock screen) every
//     stack goes at once.
// A 401 alone leaves the stacks as they are: the keys stay stored until a new login replaces them,
// and the user who closes the login screen is back where they were.
//
// Main thread only.
namespace SessionScreens {

// Follows the session from now on (the app calls this at launch).
void follow();

} // namespace SessionScreens
