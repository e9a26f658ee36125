#include "qt/qt_script_bridge.h"

#include <QRandomGenerator>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>

#include "base/error.h"
#include "qt/qt_text.h"

namespace kib::qt {

namespace {

const char kScriptName[] = "kibrowser-external";

// The page script. It keeps its own references to prompt and to the
// functions it calls, taken before any page script runs, so that a page
// replacing them can't break or overhear the calls; the marker lives only in
// this closure.
//
// A request is one line each for the call's name and the pages that take
// part, then the argument, which may span lines. The pages are serialised
// addresses (never a blank or a line break) separated by blanks: the calling
// frame's first, then every other page that could reach into its script (the
// frames above it, the frames of its window whose address it can read, the
// window that opened it and that window's frames); "-" stands for a frame
// above it or an opener whose address it can't read, which is never trusted.
// A page of the same origin can script this frame and change its globals, so
// the walk uses only what can't be replaced: its own captured functions,
// window.top, a window's indexed frames and Location.href.
//
// The reply is "+" and the value, or "-" and an error message. Both sides
// read and write it without any parsing beyond a search for the first two
// line breaks and the blanks between pages: the bridge is on the path of
// every call a page makes.
const char kScriptTemplate[] = R"JS((function () {
  'use strict';
  const MARKER = '%1';
  const ask = window.prompt.bind(window);
  const uncurry = Function.prototype.bind.bind(Function.prototype.call);
  const tail = uncurry(String.prototype.slice);
  const lower = uncurry(String.prototype.toLowerCase);
  const trunc = Math.trunc;
  const isFinite = Number.isFinite;
  const JsError = Error;
  const JsString = String;
  function text(value) {
    if (value === undefined) return '';
    if (value === null) throw new JsError('Invalid argument: null can not be converted to text');
    return JsString(value);
  }
  const self = window;
  const getter = (name) => {
    for (let o = window; o !== null; o = Object.getPrototypeOf(o)) {
      const d = Object.getOwnPropertyDescriptor(o, name);
      if (d) return typeof d.get === 'function' ? uncurry(d.get) : null;
    }
    return null;
  };
  const startsWith = uncurry(String.prototype.startsWith);
  const parentOf = getter('parent');
  const openerOf = getter('opener');
  const MAX_FRAMES = 200;
  function href(w) {
    try {
      const h = JsString(w.location.href);
      return h === '' ? '-' : h;
    } catch (e) {
      return null;
    }
  }
  // Every readable frame of the tree below w, counting against budget.
  function frames(w, budget) {
    let out = '';
    for (let i = 0; ; ++i) {
      let child;
      try { child = w[i]; } catch (e) { break; }
      if (child === undefined || child === null) break;
      // Too many frames to look at: the call is not trusted.
      if (budget.left <= 0) return out + ' -';
      --budget.left;
      if (child !== self) {
        // An empty frame (about:blank, srcdoc) holds only what the pages
        // that can reach it put there: those pages are counted themselves.
        const h = href(child);
        if (h !== null && !startsWith(h, 'about:')) out += ' ' + h;
      }
      out += frames(child, budget);
    }
    return out;
  }
  // The frames above w up to its window's top; "-" for one it can't read.
  function ancestors(w) {
    let out = '';
    let current = w;
    for (let depth = 0; depth < 64; ++depth) {
      let up;
      try { up = parentOf ? parentOf(current) : null; } catch (e) { return out + ' -'; }
      if (up === null || up === undefined || up === current) return out;
      const h = href(up);
      out += ' ' + (h === null ? '-' : h);
      current = up;
    }
    return out + ' -';
  }
  function pages() {
    let out = href(self) || '-';
    if (!parentOf || !openerOf) return out + ' -';
    const budget = {left: MAX_FRAMES};
    out += ancestors(self);
    const root = self.top;
    out += frames(root, budget);
    // The windows that opened this one, each with its frames.
    let opened = root;
    for (let depth = 0; depth < 16; ++depth) {
      let opener;
      try { opener = openerOf(opened); } catch (e) { return out + ' -'; }
      if (opener === null || opener === undefined) return out;
      const h = href(opener);
      out += ' ' + (h === null ? '-' : h);
      if (h === null) return out;
      out += ancestors(opener);
      opened = opener.top;
      out += frames(opened, budget);
    }
    return out + ' -';
  }
  function call(name, value) {
    const who = name === 'SK2Command' ? pages() : (href(self) || '-');
    const reply = ask(MARKER, name + '\n' + who + '\n' + text(value));
    if (typeof reply === 'string') {
      if (reply[0] === '+') return tail(reply, 1);
      if (reply[0] === '-') throw new JsError(tail(reply, 1));
    }
    throw new JsError('window.external is not available');
  }
  const members = Object.create(null);
  members.sk2command = function SK2Command(value) { call('SK2Command', value); };
  members.sk2getvalue = function SK2GetValue(origin) { return call('SK2GetValue', origin); };
  // The names as documented are found without lower-casing them.
  const exact = Object.create(null);
  exact.SK2Command = members.sk2command;
  exact.SK2GetValue = members.sk2getvalue;
  const find = (name) => (typeof name === 'string' ? exact[name] || members[lower(name)] : undefined);
  const external = new Proxy(Object.create(null), {
    get(target, name) { return find(name); },
    has(target, name) { return find(name) !== undefined; },
    set() { return true; },
    ownKeys() { return ['SK2Command', 'SK2GetValue']; },
    getOwnPropertyDescriptor(target, name) {
      const member = find(name);
      return member === undefined ? undefined
          : {value: member, writable: false, enumerable: true, configurable: true};
    }
  });
  // The engine lets only script-opened windows move and resize themselves;
  // a page of the browser's own window asks its host instead.
  if (window === window.top) {
    const place = function (name) {
      return function (x, y) {
        const a = Number(x), b = Number(y);
        if (!isFinite(a) || !isFinite(b)) return;
        ask(MARKER, 'Window\n\n' + name + ' ' + trunc(a) + ' ' + trunc(b));
      };
    };
    for (const name of ['moveTo', 'moveBy', 'resizeTo', 'resizeBy']) {
      try {
        Object.defineProperty(window, name, {value: place(name), writable: true, configurable: true});
      } catch (e) {
      }
    }
  }
  try {
    Object.defineProperty(window, 'external', {value: external, writable: false,
                                                enumerable: true, configurable: false});
  } catch (e) {
  }
})();
)JS";

QString ErrorReply(const QString& message) { return QLatin1Char('-') + message; }

QString ValueReply(const QString& value) { return QLatin1Char('+') + value; }

std::string Utf8(QStringView text) {
  const QByteArray bytes = text.toUtf8();
  return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

}  // namespace

const QString& BridgeMarker() {
  static const QString marker = [] {
    QString token = QStringLiteral("kib-external-");
    auto* random = QRandomGenerator::system();
    for (int i = 0; i < 4; ++i) token += QString::number(random->generate64(), 16);
    return token;
  }();
  return marker;
}

QString BridgeScriptSource() { return QString::fromUtf8(kScriptTemplate).arg(BridgeMarker()); }

void InstallBridge(QWebEngineProfile& profile) {
  QWebEngineScriptCollection* scripts = profile.scripts();
  if (!scripts->find(QString::fromLatin1(kScriptName)).isEmpty()) return;
  QWebEngineScript script;
  script.setName(QString::fromLatin1(kScriptName));
  script.setSourceCode(BridgeScriptSource());
  script.setInjectionPoint(QWebEngineScript::DocumentCreation);
  script.setWorldId(QWebEngineScript::MainWorld);
  script.setRunsOnSubFrames(true);
  scripts->insert(script);
}

std::string TrustedPageUrl(const QString& claimed, const QUrl& origin) {
  // A page calls again and again from the same address: the last answer is
  // kept rather than parsing the address on every call.
  struct Last {
    QString claimed;
    QUrl origin;
    std::string trusted;
    bool valid = false;
  };
  thread_local Last last;
  if (last.valid && last.claimed == claimed && last.origin == origin) return last.trusted;
  const QUrl url(claimed);
  std::string trusted;
  if (url.isValid() && !origin.scheme().isEmpty() &&
      url.scheme().compare(origin.scheme(), Qt::CaseInsensitive) == 0 &&
      url.host().compare(origin.host(), Qt::CaseInsensitive) == 0 &&
      url.port(-1) == origin.port(-1)) {
    trusted = FromQString(claimed);
  } else {
    trusted = FromQUrl(origin);
  }
  last = Last{claimed, origin, trusted, true};
  return trusted;
}

QString AnswerBridgeCall(const QString& request, const QUrl& origin, const BridgeHandlers& handlers,
                         const std::vector<std::string>& openers) {
  const QStringView text(request);
  const qsizetype name_end = text.indexOf(u'\n');
  const qsizetype url_end = name_end < 0 ? -1 : text.indexOf(u'\n', name_end + 1);
  if (url_end < 0) return ErrorReply(QStringLiteral("window.external is not available"));
  const QStringView name = text.first(name_end);
  const QStringView value = text.sliced(url_end + 1);
  const QStringView who = text.sliced(name_end + 1, url_end - name_end - 1);
  const qsizetype first_end = who.indexOf(u' ');
  const auto page_url = [&] {
    return TrustedPageUrl((first_end < 0 ? who : who.first(first_end)).toString(), origin);
  };
  // The calling page as the engine vouches for it, then the others it
  // reported and the pages that opened its window.
  const auto pages = [&] {
    std::vector<std::string> list{page_url()};
    if (first_end >= 0) {
      for (const QStringView page : who.sliced(first_end + 1).split(u' ', Qt::SkipEmptyParts)) {
        list.push_back(page == u"-" ? std::string() : Utf8(page));
      }
    }
    list.insert(list.end(), openers.begin(), openers.end());
    return list;
  };
  try {
    if (name == u"Window" && handlers.window) {
      // The function's name and its two whole-number arguments.
      const QList<QStringView> parts = value.split(u' ');
      if (parts.size() == 3) handlers.window(Utf8(parts[0]), parts[1].toInt(), parts[2].toInt());
      return ValueReply(QString());
    }
    if (name == u"SK2Command" && handlers.command) {
      handlers.command(Utf8(value), pages());
      return ValueReply(QString());
    }
    if (name == u"SK2GetValue" && handlers.get_value) {
      return ValueReply(ToQString(handlers.get_value(Utf8(value), page_url())));
    }
    return ErrorReply(QStringLiteral("window.external is not available"));
  } catch (const std::exception& e) {
    return ErrorReply(QString::fromUtf8(e.what()));
  } catch (...) {
    return ErrorReply(QStringLiteral("unknown error"));
  }
}

}  // namespace kib::qt
