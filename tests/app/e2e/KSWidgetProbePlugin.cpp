#include "KSWidgetProbe.h"

#include <QGenericPlugin>

// Loaded by Qt at start-up when QT_QPA_GENERIC_PLUGINS names it; the probe
// listens on the socket path that KS_WIDGET_PROBE_SOCKET gives.
class CKSWidgetProbePlugin : public QGenericPlugin {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QGenericPluginFactoryInterface_iid FILE "KSWidgetProbe.json")
public:
    QObject* create(const QString& key, const QString&) override
    {
        const QString socketPath = qEnvironmentVariable("KS_WIDGET_PROBE_SOCKET");
        if (key.compare(QLatin1String("kswidgetprobe"), Qt::CaseInsensitive) != 0 ||
            socketPath.isEmpty())
            return nullptr;
        return new CKSWidgetProbe(socketPath);
    }
};

#include "KSWidgetProbePlugin.moc"
