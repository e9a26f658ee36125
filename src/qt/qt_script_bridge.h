#pragma once
// window.external for page scripts. A script injected into every document
// (main frames and sub-frames) defines window.external as an object whose
// member names resolve ignoring case; SK2Command and SK2GetValue reach the
// host synchronously through the JavaScript prompt hook, marked with a
// per-process token that no page sees, and are answered at once.

#include <QString>
#include <QUrl>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class QWebEngineProfile;

namespace kib::qt {

// The marker that tells a bridge call from a page's own prompt().
const QString& BridgeMarker();

// The injected script's source.
QString BridgeScriptSource();

// Adds the bridge script to every page of the profile (once).
void InstallBridge(QWebEngineProfile& profile);

struct BridgeHandlers {
  // `pages`: the calling page first, then every other page that took part
  // (an empty address for one that could not be read).
  std::function<void(const std::string& value, const std::vector<std::string>& pages)> command;
  std::function<std::string(const std::string& origin, const std::string& page_url)> get_value;
  // window.moveTo, moveBy, resizeTo and resizeBy of a top-level page: the
  // function's name and its two arguments.
  std::function<void(const std::string& function, int x, int y)> window;
};

// Answers one bridge call: `request` is the prompt's default text, `origin`
// the security origin the engine reports, `openers` the addresses of the
// pages that opened the calling page's window (kept by the view, since a page
// can cut its window's opener link and still hold the window). Returns the
// reply text for the page's script; a failure (a thrown error, no handler)
// becomes an error reply that the script throws as a JavaScript Error.
QString AnswerBridgeCall(const QString& request, const QUrl& origin, const BridgeHandlers& handlers,
                         const std::vector<std::string>& openers = {});

// The page's own report of its address when it agrees with the engine's
// origin (same scheme, host and port); the origin otherwise.
std::string TrustedPageUrl(const QString& claimed, const QUrl& origin);

}  // namespace kib::qt
