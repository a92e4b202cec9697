// Export for Prometheus from the tree's menu, the table view and the Graph
// page: a module of the Prometheus SNMP exporter for the objects and the
// agent, added to an snmp.yml (or put in place of the module of the same
// name there) that the operator names.
#pragma once

#include <QString>
#include <string>
#include <vector>

#include "mibdb/prom/exporter_module.h"
#include "workspace/snmp_agent.h"

class QWidget;

// How the exporter reaches the agent: version 3 when it has an SNMPv3 user
// (CAgentUsers; the caller adds the user with its passwords, which the
// program does not keep), else its read community and the SNMP version it
// was found to speak (2c when not known yet); the exporter's retries and
// timeout; bulk walks ask as many repetitions as the table view's.
PromAgent PromAgentFor(const CSNMPAgent& agent);

// Makes the module and writes the file through a QSaveFile (never half
// written), readable by its owner only, an existing file too. False with
// *error when the module cannot be made or the file cannot be read or
// written. Copies of the user's passwords made on the way are overwritten.
bool WritePromExport(const QString& path, const QString& moduleName, const std::vector<std::string>& objects,
                     const PromAgent& agent, QString* error);

// Asks for the module name and the file (CPromExportDialog), and for the
// passwords of the agent's SNMPv3 user when it has one; writes it, and
// tells the operator where it went and how to try it, or why it failed.
// Gives the file written; empty when the operator cancelled or it failed.
QString ExportForPrometheus(const std::vector<std::string>& objects, const CSNMPAgent& agent, QWidget* parent);
