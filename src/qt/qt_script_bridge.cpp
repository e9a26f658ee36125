#include "qt/qt_script_bridge.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>

#include "base/error.h"
#include "qt/qt_text.h"

namespace kib::qt {

namespace {

const char kScriptName[] = "kibrowser-external";

// The page script. It keeps its own references to prompt and JSON, taken
// before any page script runs, so that a page replacing them can't break or
// overhear the calls; the marker lives only in this closure.
const char kScriptTemplate[] = R"JS((function () {
  'use strict';
  const MARKER = '%1';
  const ask = window.prompt.bind(window);
  const parse = JSON.parse;
  const stringify = JSON.stringify;
  const JsError = Error;
  const JsString = String;
  function text(value) {
    if (value === undefined) return '';
    if (value === null) throw new JsError('Invalid argument: null can not be converted to text');
    return JsString(value);
  }
  function call(name, value) {
    const request = stringify({c: name, v: text(value), u: JsString(window.location.href)});
    const reply = ask(MARKER, request);
    let answer = null;
    try { answer = parse(reply); } catch (e) { answer = null; }
    if (answer === null || typeof answer !== 'object') {
      throw new JsError('window.external is not available');
    }
    if (!answer.ok) throw new JsError(JsString(answer.error));
    return answer.value;
  }
  const members = Object.create(null);
  members.sk2command = function SK2Command(value) { call('SK2Command', value); };
  members.sk2getvalue = function SK2GetValue(origin) { return call('SK2GetValue', origin); };
  const find = (name) => (typeof name === 'string' ? members[name.toLowerCase()] : undefined);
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
        if (!Number.isFinite(a) || !Number.isFinite(b)) return;
        ask(MARKER, stringify({c: 'Window', v: name, x: Math.trunc(a), y: Math.trunc(b)}));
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

QString ErrorReply(const QString& message) {
  QJsonObject reply{{"ok", false}, {"error", message}};
  return QString::fromUtf8(QJsonDocument(reply).toJson(QJsonDocument::Compact));
}

QString ValueReply(const QString& value) {
  QJsonObject reply{{"ok", true}, {"value", value}};
  return QString::fromUtf8(QJsonDocument(reply).toJson(QJsonDocument::Compact));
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
  const QUrl url(claimed);
  if (url.isValid() && !origin.scheme().isEmpty() &&
      url.scheme().compare(origin.scheme(), Qt::CaseInsensitive) == 0 &&
      url.host().compare(origin.host(), Qt::CaseInsensitive) == 0 &&
      url.port(-1) == origin.port(-1)) {
    return FromQString(claimed);
  }
  return FromQUrl(origin);
}

QString AnswerBridgeCall(const QString& request, const QUrl& origin, const BridgeHandlers& handlers) {
  const QJsonObject call = QJsonDocument::fromJson(request.toUtf8()).object();
  const QString name = call.value(QStringLiteral("c")).toString();
  const std::string value = FromQString(call.value(QStringLiteral("v")).toString());
  const std::string page_url = TrustedPageUrl(call.value(QStringLiteral("u")).toString(), origin);
  try {
    if (name == QLatin1String("Window") && handlers.window) {
      handlers.window(FromQString(call.value(QStringLiteral("v")).toString()),
                      call.value(QStringLiteral("x")).toInt(), call.value(QStringLiteral("y")).toInt());
      return ValueReply(QString());
    }
    if (name == QLatin1String("SK2Command") && handlers.command) {
      handlers.command(value, page_url);
      return ValueReply(QString());
    }
    if (name == QLatin1String("SK2GetValue") && handlers.get_value) {
      return ValueReply(ToQString(handlers.get_value(value, page_url)));
    }
    return ErrorReply(QStringLiteral("window.external is not available"));
  } catch (const std::exception& e) {
    return ErrorReply(QString::fromUtf8(e.what()));
  } catch (...) {
    return ErrorReply(QStringLiteral("unknown error"));
  }
}

}  // namespace kib::qt
