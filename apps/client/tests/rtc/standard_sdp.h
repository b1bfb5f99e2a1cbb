#pragma once
// Descriptions written the way a standard browser engine writes them, for the tests that check
// this system takes what other WebRTC implementations send. fixtures/ holds them:
//   standard_offer.sdp   a controller's offer: receive-only video listing VP8, VP9, H.264, AV1 with
//                        retransmission, red and ulpfec payloads and eleven header extensions;
//                        receive-only audio with Opus, red, G.722, PCM, comfort noise and DTMF;
//                        the data section; twenty candidates (host, mDNS, TCP, reflexive, relayed).
//   standard_answer.sdp  a host's answer to this system's controller offer (mids video0, audio1,
//                        application2): send-only video and audio of one stream with their SSRCs,
//                        the data section and twenty candidates.
// The files keep plain line feeds; the loader gives the CRLF line ends SDP has on the wire.
#include <QFile>
#include <QRegularExpression>
#include <QString>

#ifndef CORVANE_SDP_FIXTURES
#error "CORVANE_SDP_FIXTURES names the folder of the SDP fixtures"
#endif

namespace corvane::rtc::testing {

inline QString standardSdp(const QString& name) {
    QFile file(QStringLiteral(CORVANE_SDP_FIXTURES "/") + name);
    if (!file.open(QIODevice::ReadOnly)) {
        return QString();
    }
    QString text = QString::fromUtf8(file.readAll());
    text.remove(u'\r');
    return text.replace(u'\n', QStringLiteral("\r\n"));
}

// The candidate lines of sdp, each with its line end.
inline QString candidateLines(const QString& sdp) {
    static const QRegularExpression candidate(QStringLiteral("^a=candidate:[^\r\n]*\r\n"),
                                              QRegularExpression::MultilineOption);
    QString lines;
    for (auto it = candidate.globalMatch(sdp); it.hasNext();) {
        lines += it.next().captured();
    }
    return lines;
}

}  // namespace corvane::rtc::testing
