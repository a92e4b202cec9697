// Command identifiers of the main window's menus, toolbar and context menus.
// They are part of the program's interface: actions carry them as their data,
// and the status-bar prompts and help are keyed by them.
#pragma once

enum CommandId : int {
  // File
  ID_FILE_NEW = 57600,
  ID_FILE_OPEN = 57601,
  ID_FILE_SAVE = 57603,
  ID_FILE_SAVE_AS = 57604,
  ID_FILE_PRINT_SETUP = 57606,
  ID_FILE_MRU_FILE1 = 57616,  // ... 57619 for the four recent workspaces
  ID_APP_EXIT = 57665,
  // View
  ID_VIEW_TOOLBAR = 59392,
  ID_VIEW_STATUS_BAR = 59393,
  ID_VIEW_MIBINFO = 32784,
  // Tree
  ID_TREE_SEARCH = 32785,
  ID_TREE_EXPAND_ALL = 32792,
  ID_TREE_COLLAPSE_ALL = 32793,
  ID_TREE_EXPAND_BRANCH = 32796,
  ID_TREE_COLLAPSE_BRANCH = 32797,
  // Help
  ID_HELP_GETTING_STARTED = 32791,
  ID_HELP_FINDER = 57667,
  ID_APP_ABOUT = 57664,
  ID_CONTEXT_HELP = 57669,
  ID_HELP = 57670,
  // Toolbar boxes
  ID_MIB_TREE_BOX = 61446,
  ID_DEFAULT_AGENT_BOX = 61447,
  // Context menu of the tree (menu 149)
  ID_GRAPH_MIB_VARIABLE = 32783,
  ID_CTX_EXPAND_BRANCH = 32794,
  ID_CTX_COLLAPSE_BRANCH = 32795,
  ID_CTX_COPY_OID = 32900,
  ID_CTX_COPY_NAME = 32901,
  // Toolbar "Go to" box
  ID_GOTO_BOX = 32902,
  // View menu: the trap log window; tree menu: the table view of a table
  ID_VIEW_TRAP_LOG = 32950,
  ID_CTX_TABLE_VIEW = 32951,
  // Tree menu: Export for Prometheus
  ID_CTX_PROM_EXPORT = 32952,
};

// Help topics.
enum HelpTopicId : int {
  HELP_GETTING_STARTED = 349,
  HELP_AGENTS = 38,
  HELP_BROWSER = 39,
  HELP_GRAPH = 110,
  HELP_COMPILER = 44,
};
