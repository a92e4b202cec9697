/*
 * Holds the single process-wide settings, created on first use, and resets them.
 */
#include "mibdb/interp/interp_settings.h"

#include "mibdb/interp/zuzavi_output.h"

ZuzaviSettings& zuzavi_settings() {
  static ZuzaviSettings settings;
  return settings;
}

void zuzavi_reset_settings() {
  zuzavi_log_close();
  zuzavi_settings() = ZuzaviSettings{};
}
