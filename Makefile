# Oidscope: the two everyday commands.
#   make run   installs what is missing, builds, prepares the program directory, starts the program
#   make test  the same set-up, then every test, and every test again under ASan/UBSan
#   WERROR=ON  (as CI builds) compiler warnings stop both builds
#   UNITY=OFF  compiles the libraries file by file (default: in batches, half the time from scratch)
#   BENCH=OFF  (as CI builds) leaves the benchmark programs out of the main build
#   DEBUG_INFO=-g1  (as CI builds) line tables only: backtraces keep files and lines, the builds
#              take a fifth less time; the default -g keeps everything a debugger shows
# and the two that install it:
#   make install [PREFIX=/usr/local] [DESTDIR=]   the programs and their data under PREFIX
#   make deb                                      build/package/oidscope_<version>_amd64.deb

BUILD      ?= build
SAN_BUILD  ?= build-san
JOBS       ?= $(shell nproc)
WERROR     ?= OFF
DEBUG_INFO ?= -g
UNITY      ?= ON
BENCH      ?= ON
PREFIX     ?= /usr/local
CMAKE_GEN  := -G Ninja

.PHONY: run test deps build build-san progdir test-main test-san clean install deb

deps:
	@./scripts/install_deps.sh

build: deps
	@cmake -S . -B $(BUILD) $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DOIDSCOPE_WERROR=$(WERROR) -DOIDSCOPE_UNITY=$(UNITY) -DOIDSCOPE_BENCH=$(BENCH) \
	    "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O2 $(DEBUG_INFO) -DNDEBUG" >/dev/null
	@cmake --build $(BUILD) -j $(JOBS)

build-san: deps
	@cmake -S . -B $(SAN_BUILD) $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=Debug -DOIDSCOPE_WERROR=$(WERROR) -DOIDSCOPE_UNITY=$(UNITY) "-DCMAKE_CXX_FLAGS_DEBUG=$(DEBUG_INFO)" \
	    -DOIDSCOPE_SANITIZE=ON -DOIDSCOPE_BENCH=OFF >/dev/null
	@cmake --build $(SAN_BUILD) -j $(JOBS)

progdir: build
	@./scripts/prepare_progdir.sh $(BUILD)/bin

run: progdir
	@./scripts/run.sh $(BUILD)/bin

test-main: progdir
	@cd $(BUILD) && ctest --output-on-failure -j $(JOBS) --timeout 600

# The sanitizer build gets a program directory of its own, prepared with its
# own (sanitized) mibcomp and rivirir from the same download cache. Its tests
# carry the sanitizer options (and the suppressions for third-party
# libraries) in their environment, so ctest run by hand there does the same.
test-san: build-san progdir
	@OIDSCOPE_MIB_CACHE=$(CURDIR)/$(BUILD)/mib-cache ./scripts/prepare_progdir.sh $(SAN_BUILD)/bin
	@cd $(SAN_BUILD) && ctest --output-on-failure -j $(JOBS) --timeout 900

test: test-main test-san

install: progdir
	@DESTDIR="$(DESTDIR)" cmake --install $(BUILD) --prefix "$(PREFIX)"

# From the finished build: CPack runs the install rules into a staging folder.
deb: progdir
	@cd $(BUILD) && cpack --config CPackConfig.cmake

clean:
	rm -rf $(BUILD) $(SAN_BUILD)
