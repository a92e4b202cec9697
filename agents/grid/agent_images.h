// The images of the agent list (AgentImage order), drawn here so that the
// grid needs no artwork files.
#pragma once

#include <QIcon>
#include <QList>
#include <QStringList>

QList<QIcon> AgentImages();
// Names that stand for the images in copied and exported rows.
QStringList AgentImageNames();
