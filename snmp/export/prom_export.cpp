#include "snmp/export/prom_export.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <algorithm>

#include "mibdb/db/mib.h"
#include "mibdb/prom/exporter_user.h"
#include "mibdb/prom/exporter_yaml.h"
#include "platform/messages/message_service.h"
#include "platform/snmpmgr/snmp_types.h"
#include "snmp/export/prom_export_dialog.h"
#include "snmp/request/agent_users.h"
#include "snmp/request/agent_versions.h"
#include "workspace/shell_api/program_env.h"

namespace {

// The exporter's own retries and timeout; the program keeps no per-agent
// timing to hand on.
constexpr int kExporterRetries = 3;
constexpr int kExporterTimeoutSeconds = 5;
// What the table view's bulk reads ask for in one getbulk.
constexpr int kBulkRepetitions = 50;

void wipeBytes(std::string* text) {
  std::fill(text->begin(), text->end(), '\0');
  text->clear();
}

QString fromBytes(const std::string& text) { return QString::fromLatin1(text.data(), qsizetype(text.size())); }

// The first object's descriptor as a module name ("ifTable"), or "oidscope".
QString suggestedName(const std::vector<std::string>& objects) {
  if (!objects.empty()) {
    MibLockGuard guard(mib_lock());
    if (const MibOid* oid = mib_name_to_oid(objects.front().c_str())) {
      MibOid copy{};
      mib_oid_duplicate(&copy, oid);
      MibOid matched{};
      MibRecord* record = nullptr;
      std::string name;
      if (mib_lookup_record(&copy, &record, &matched) == MIB_OK) {
        if (const char* text = mib_oid_to_name(&matched, 1)) name = text;
      }
      if (record) mib_free_record(record);
      delete[] matched.ids;
      mib_oid_release(&copy);
      if (IsPromModuleName(name)) return fromBytes(name);
    }
  }
  return QStringLiteral("oidscope");
}

}  // namespace

PromAgent PromAgentFor(const CSNMPAgent& agent) {
  PromAgent out;
  out.community = agent.m_strReadCommunity;
  const auto known = CAgentVersions::Instance().Find(agent.m_strIPAddress);
  out.version = CAgentUsers::Instance().Find(agent.m_strIPAddress) ? 3
                : known && known->version == SNMP_VERSION_1 ? 1
                                                             : 2;
  out.retries = kExporterRetries;
  out.timeoutSeconds = kExporterTimeoutSeconds;
  out.maxRepetitions = kBulkRepetitions;
  return out;
}

namespace {

// Builds the module and puts it into the file; *text ends as the file's new text.
bool writeModule(const QString& path, const PromModuleRequest& request, PromModule* module, std::string* text,
                 QString* error) {
  std::string why;
  if (!BuildPromModule(request, module, &why)) {
    *error = fromBytes(why);
    return false;
  }
  std::string existing;
  if (QFile::exists(path)) {
    QFile in(path);
    if (!in.open(QIODevice::ReadOnly)) {
      *error = QObject::tr("Cannot read %1: %2").arg(path, in.errorString());
      return false;
    }
    existing = in.readAll().toStdString();
  }
  std::string block = FormatPromModule(*module);
  const bool merged = MergePromModule(existing, module->name, block, text, &why);
  wipeBytes(&block);
  wipeBytes(&existing);
  if (!merged) {
    *error = QObject::tr("%1: %2").arg(path, fromBytes(why));
    return false;
  }
  QSaveFile out(path);
  // The file may carry the community or a user's passwords: its owner's
  // only, an existing file too (QSaveFile would give the new one its mode).
  if (!out.open(QIODevice::WriteOnly) ||
      !out.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner) ||
      out.write(text->data(), qint64(text->size())) != qint64(text->size()) || !out.commit()) {
    *error = QObject::tr("Cannot write %1: %2").arg(path, out.errorString());
    return false;
  }
  return true;
}

}  // namespace

bool WritePromExport(const QString& path, const QString& moduleName, const std::vector<std::string>& objects,
                     const PromAgent& agent, QString* error) {
  PromModuleRequest request;
  request.moduleName = moduleName.toStdString();
  request.objects = objects;
  request.mibFolder = ProgramEnv().mibFolder;
  request.agent = agent;
  PromModule module;
  std::string text;
  const bool written = writeModule(path, request, &module, &text, error);
  // The user's passwords leave no copy behind but the file.
  WipePromUserPasswords(&request.agent.user);
  WipePromUserPasswords(&module.agent.user);
  wipeBytes(&text);
  return written;
}

QString ExportForPrometheus(const std::vector<std::string>& objects, const CSNMPAgent& agent, QWidget* parent) {
  // An agent with an SNMPv3 user is exported as that user; the dialog asks
  // for its passwords.
  CPromExportDialog dialog(suggestedName(objects), QDir::home().filePath(QStringLiteral("snmp.yml")),
                           CAgentUsers::Instance().Find(agent.m_strIPAddress), parent);
  if (dialog.exec() != QDialog::Accepted) return QString();
  const QString path = QDir::cleanPath(QDir::current().absoluteFilePath(dialog.Path()));
  PromAgent promAgent = PromAgentFor(agent);
  promAgent.user = dialog.User();
  dialog.ForgetPasswords();
  QString error;
  const bool written = WritePromExport(path, dialog.ModuleName(), objects, promAgent, &error);
  WipePromUserPasswords(&promAgent.user);
  if (!written) {
    MessageService::instance().show(error.toStdString(), MessageIcon::Stop);
    return QString();
  }
  const QString target = fromBytes(agent.m_strIPAddress);
  const QString text =
      QObject::tr("The module '%1' was written to %2.\n\nTry it: start the exporter with that file\n"
                  "  prometheus-snmp-exporter --config.file='%2'\nand ask it for the agent:\n"
                  "  curl 'http://127.0.0.1:9116/snmp?target=%3&module=%1'")
          .arg(dialog.ModuleName(), path, target);
  MessageService::instance().show(text.toStdString(), MessageIcon::Information);
  return path;
}
