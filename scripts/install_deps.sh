#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing need.
# Only missing packages are installed; when nothing is missing this is a no-op.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config g++ clang-14 libclang-rt-14-dev lld-14
  libgtest-dev libgmock-dev libbenchmark-dev
  qt6-base-dev qt6-charts-dev qt6-svg-dev libqt6opengl6-dev libgl-dev
  fonts-dejavu-core
  snmpd snmp libsnmp-base smistrip patch
  libssl-dev
  xvfb xauth xdotool
  dpkg-dev ca-certificates
  librsvg2-bin lintian man-db file
  poppler-utils xterm

  iproute2 telnet time fping
  prometheus prometheus-snmp-exporter
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

if [ "$(id -u)" -ne 0 ]; then
  echo "install_deps: missing packages (${missing[*]}); run as root to install them" >&2
  exit 1
fi

echo "install_deps: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
apt-get update -q
apt-get install -y --no-install-recommends "${missing[@]}"

# Debian starts snmpd as a system service on install; the tests run their own
# private agents and need port 161 free of surprises, so the system one stays off.
if command -v systemctl >/dev/null 2>&1; then
  systemctl disable --now snmpd >/dev/null 2>&1 || true
fi
if [ -f /run/snmpd.pid ]; then kill "$(cat /run/snmpd.pid)" 2>/dev/null || true; fi
# Prometheus and its SNMP exporter come as system services too; the tests
# start their own on spare loopback ports, so the system ones stay off.
for service in prometheus prometheus-snmp-exporter; do
  if command -v systemctl >/dev/null 2>&1; then systemctl disable --now "$service" >/dev/null 2>&1 || true; fi
  if [ -x "/etc/init.d/$service" ]; then "/etc/init.d/$service" stop >/dev/null 2>&1 || true; fi
done
