#pragma once
#include <functional>
#include <string>

#include "engine/input/ScreenLayout.h"

namespace eng {

// The game inside a web page. The page's script mounts the player's data folder on the browser's
// IndexedDB and loads it before the game starts; from then on every change the game commits to a
// SQLite database there is written through to IndexedDB at the end of the frame (one write at a
// time; changes made while one is under way follow right after it). The page going to the
// background (hidden, or left) runs the background hook and writes through at once, since the
// browser may end the page after it. (A write through that the page's unloading cuts short is lost:
// what was written through before stays.)
class WebPage {
public:
    // Before any database is opened: from then on the databases' commits are watched.
    static void Start();
    // Runs `onBackground` whenever the page goes to the background.
    static void WatchBackground(std::function<void()> onBackground);
    // The end of a frame: writes changes through when there are any.
    static void AfterFrame();
    // Writes changes through now (when none is under way), whether or not the game committed any.
    static void WriteThrough();
    // The phone's keyboard: up while an input field has focus, typing into a hidden text field of the
    // page laid over the game's field (x, y, width, height in the page's pixels), so that the page
    // scrolls nothing and the keyboard's text comes to the game as SDL text input.
    static void ShowKeyboard(int x, int y, int width, int height);
    static void HideKeyboard();
    // A file of the game's folders offered to the player: a link in the page's corner that saves
    // it under `name` (the page's body names the file in data-download, for tests).
    static void OfferDownload(const std::string& path, const std::string& name, const std::string& label);
    // The screen's safe area as the page's CSS gives it (env(safe-area-inset-*)), in CSS pixels,
    // which are the window's pixels in a page.
    static ScreenInsets SafeArea();

    // Called back from the page's script: the page went to the background; a write through ended.
    static void EnteredBackground();
    static void Written(bool failed);
};

}  // namespace eng
