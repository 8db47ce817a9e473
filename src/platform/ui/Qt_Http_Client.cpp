/*
 * Fetches a URL with an HTTP GET and returns the body only when the transfer ends without error,
 * with a 2xx status and at most Max_Bytes bytes; any other outcome gives nullopt. The request
 * carries the caller's headers, no cookies and no HTTP/2, while a local event loop waits,
 * readyRead gathers the body and a single-shot timer aborts it.
 */
#include "platform/ui/Qt_Http_Client.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QUrl>

namespace weldar {

std::optional<std::string> Qt_Http_Client::Get(const Http_Request& request) {
  if (!Is_Http_Url(request.Url))
    return std::nullopt;
  QNetworkAccessManager manager;
  // No cookie is kept between checks, and a redirect never leads from
  // HTTPS to plain HTTP.
  manager.setRedirectPolicy(QNetworkRequest::NoLessSafeRedirectPolicy);
  QNetworkRequest r(QUrl(QString::fromStdString(request.Url)));
  r.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
  r.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
  r.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
  for (const auto& [name, value] : request.Headers)
    r.setRawHeader(QByteArray::fromStdString(name), QByteArray::fromStdString(value));
  r.setTransferTimeout(static_cast<int>(request.Timeout.count()));

  QNetworkReply* reply = manager.get(r);
  QByteArray body;
  bool too_long = false;
  QEventLoop loop;
  QObject::connect(reply, &QNetworkReply::readyRead, &loop, [&] {
    // Asks for at most one byte beyond the limit: with Max_Bytes 100 and 60 bytes held it reads up
    // to 41, so a 101st byte shows the reply is too long without buffering the rest.
    body += reply->read(static_cast<qint64>(request.Max_Bytes) + 1 - body.size());
    if (static_cast<size_t>(body.size()) > request.Max_Bytes) {
      too_long = true;
      reply->abort();
    }
  });
  QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
  // The transfer time-out fires only when no data flows; this timer bounds the whole request by
  // the same time.
  QTimer guard;
  guard.setSingleShot(true);
  QObject::connect(&guard, &QTimer::timeout, reply, &QNetworkReply::abort);
  guard.start(static_cast<int>(request.Timeout.count()));
  if (!reply->isFinished())
    loop.exec(QEventLoop::ExcludeUserInputEvents);
  if (!too_long && reply->error() == QNetworkReply::NoError)
    body += reply->read(static_cast<qint64>(request.Max_Bytes) + 1 - body.size());
  int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
  bool ok = !too_long && reply->error() == QNetworkReply::NoError && status >= 200 && status < 300 &&
            static_cast<size_t>(body.size()) <= request.Max_Bytes;
  if (!ok)
    return std::nullopt;
  return body.toStdString();
}

} // namespace weldar
