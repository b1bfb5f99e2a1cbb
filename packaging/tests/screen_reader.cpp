// What a screen reader sees of the programs on this display, through the accessibility bus: the
// tests of installed packages read the shown texts of a program they started and press its buttons
// by name, as a person would, without knowing where anything lies on the screen.
//   corvane_screen_reader list <process id>            one line "<role>\t<name>\t<value>" per shown element
//   corvane_screen_reader press <process id> <name>    presses the shown button of that name
//   corvane_screen_reader type <process id> <name> <text>  puts the text into the shown field of that name
// Exit status: 0 done; 1 no such button or field (or the program is not on the bus yet); 2 wrong use or no
// accessibility bus. The program must run with QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1.
#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusInterface>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusReply>
#include <QDBusVariant>
#include <QList>
#include <cstdio>
#include <functional>
#include <optional>

namespace {

struct Reference {
    QString service;
    QDBusObjectPath path;
};

const QDBusArgument& operator>>(const QDBusArgument& argument, Reference& reference) {
    argument.beginStructure();
    argument >> reference.service >> reference.path;
    argument.endStructure();
    return argument;
}

QDBusArgument& operator<<(QDBusArgument& argument, const Reference& reference) {
    argument.beginStructure();
    argument << reference.service << reference.path;
    argument.endStructure();
    return argument;
}

}  // namespace

Q_DECLARE_METATYPE(Reference)

namespace {

const QString kAccessible = QStringLiteral("org.a11y.atspi.Accessible");
constexpr int kShowingState = 25;  // ATSPI_STATE_SHOWING

class Reader {
public:
    explicit Reader(QDBusConnection bus) : bus_(std::move(bus)) {}

    QList<Reference> children(const Reference& node) const {
        QDBusMessage call = QDBusMessage::createMethodCall(node.service, node.path.path(), kAccessible,
                                                           QStringLiteral("GetChildren"));
        const QDBusReply<QList<Reference>> reply = bus_.call(call);
        return reply.isValid() ? reply.value() : QList<Reference>();
    }

    QString roleName(const Reference& node) const {
        const QDBusReply<QString> reply = bus_.call(QDBusMessage::createMethodCall(
            node.service, node.path.path(), kAccessible, QStringLiteral("GetRoleName")));
        return reply.isValid() ? reply.value() : QString();
    }

    QVariant property(const Reference& node, const QString& interface, const QString& name) const {
        QDBusMessage call = QDBusMessage::createMethodCall(node.service, node.path.path(),
                                                           QStringLiteral("org.freedesktop.DBus.Properties"),
                                                           QStringLiteral("Get"));
        call << interface << name;
        const QDBusReply<QDBusVariant> reply = bus_.call(call);
        return reply.isValid() ? reply.value().variant() : QVariant();
    }

    bool showing(const Reference& node) const {
        const QDBusReply<QList<uint>> reply = bus_.call(QDBusMessage::createMethodCall(
            node.service, node.path.path(), kAccessible, QStringLiteral("GetState")));
        return reply.isValid() && !reply.value().isEmpty() &&
               (reply.value().first() & (1u << kShowingState)) != 0;
    }

    bool setText(const Reference& node, const QString& text) const {
        QDBusMessage call = QDBusMessage::createMethodCall(node.service, node.path.path(),
                                                           QStringLiteral("org.a11y.atspi.EditableText"),
                                                           QStringLiteral("SetTextContents"));
        call << text;
        const QDBusReply<bool> reply = bus_.call(call);
        return reply.isValid() && reply.value();
    }

    bool press(const Reference& node) const {
        QDBusMessage call = QDBusMessage::createMethodCall(node.service, node.path.path(),
                                                           QStringLiteral("org.a11y.atspi.Action"),
                                                           QStringLiteral("DoAction"));
        call << 0;
        const QDBusReply<bool> reply = bus_.call(call);
        return reply.isValid() && reply.value();
    }

    // The root of the program with that process id, as the registry lists it.
    std::optional<Reference> program(uint processId) const {
        const Reference desktop{QStringLiteral("org.a11y.atspi.Registry"),
                                QDBusObjectPath(QStringLiteral("/org/a11y/atspi/accessible/root"))};
        for (const Reference& app : children(desktop)) {
            const QDBusReply<uint> owner = bus_.interface()->servicePid(app.service);
            if (owner.isValid() && owner.value() == processId) {
                return app;
            }
        }
        return std::nullopt;
    }

    // Every shown element below the node, depth first.
    void walk(const Reference& node, const std::function<void(const Reference&)>& visit) const {
        for (const Reference& child : children(node)) {
            if (showing(child)) {
                visit(child);
                walk(child, visit);
            }
        }
    }

private:
    QDBusConnection bus_;
};

QString oneLine(QString text) {
    return text.replace(QLatin1Char('\n'), QLatin1Char(' ')).replace(QLatin1Char('\t'), QLatin1Char(' '));
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    const bool list = args.size() == 3 && args[1] == QLatin1String("list");
    const bool press = args.size() == 4 && args[1] == QLatin1String("press");
    const bool type = args.size() == 5 && args[1] == QLatin1String("type");
    bool numeric = false;
    const uint processId = args.size() >= 3 ? args[2].toUInt(&numeric) : 0;
    if ((!list && !press && !type) || !numeric) {
        std::fprintf(stderr,
                     "usage: corvane_screen_reader list <process id> | press <process id> <name> | "
                     "type <process id> <name> <text>\n");
        return 2;
    }
    qDBusRegisterMetaType<Reference>();
    qDBusRegisterMetaType<QList<Reference>>();
    const QDBusReply<QString> address = QDBusConnection::sessionBus().call(
        QDBusMessage::createMethodCall(QStringLiteral("org.a11y.Bus"), QStringLiteral("/org/a11y/bus"),
                                       QStringLiteral("org.a11y.Bus"), QStringLiteral("GetAddress")));
    if (!address.isValid()) {
        std::fprintf(stderr, "corvane_screen_reader: no accessibility bus: %s\n",
                     qPrintable(address.error().message()));
        return 2;
    }
    const QDBusConnection bus = QDBusConnection::connectToBus(address.value(), QStringLiteral("reader"));
    if (!bus.isConnected()) {
        std::fprintf(stderr, "corvane_screen_reader: cannot reach the accessibility bus\n");
        return 2;
    }
    const Reader reader(bus);
    const auto root = reader.program(processId);
    if (!root) {
        return 1;
    }
    bool done = false;
    reader.walk(*root, [&](const Reference& node) {
        const QString role = reader.roleName(node);
        const QString name = reader.property(node, kAccessible, QStringLiteral("Name")).toString();
        if (list) {
            const QVariant value = role == QLatin1String("progress bar")
                                       ? reader.property(node, QStringLiteral("org.a11y.atspi.Value"),
                                                         QStringLiteral("CurrentValue"))
                                       : QVariant();
            std::printf("%s\t%s\t%s\n", qPrintable(role), qPrintable(oneLine(name)),
                        value.isValid() ? qPrintable(value.toString()) : "");
        } else if (press && !done && role == QLatin1String("push button") && name == args[3]) {
            done = reader.press(node);
        } else if (type && !done && role == QLatin1String("text") && name == args[3]) {
            done = reader.setText(node, args[4]);
        }
    });
    std::fflush(stdout);
    return list || done ? 0 : 1;
}
