# Oidscope: the two everyday commands.
#   make run   installs what is missing, builds, prepares the program directory, starts the program
#   make test  the same set-up, then every test (and the library tests again under ASan/UBSan)
# and the two that install it:
#   make install [PREFIX=/usr/local] [DESTDIR=]   the programs and their data under PREFIX
#   make deb                                      build/package/oidscope_<version>_amd64.deb

BUILD      ?= build
SAN_BUILD  ?= build-san
JOBS       ?= $(shell nproc)
PREFIX     ?= /usr/local
CMAKE_GEN  := -G Ninja

.PHONY: run test deps build build-san progdir test-main test-san clean install deb

deps:
	@./scripts/install_deps.sh

build: deps
	@cmake -S . -B $(BUILD) $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
	@cmake --build $(BUILD) -j $(JOBS)

build-san: deps
	@cmake -S . -B $(SAN_BUILD) $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=Debug -DOIDSCOPE_GUI=OFF \
	    -DOIDSCOPE_SANITIZE=ON -DOIDSCOPE_BENCH=OFF >/dev/null
	@cmake --build $(SAN_BUILD) -j $(JOBS)

progdir: build
	@./scripts/prepare_progdir.sh $(BUILD)/bin

run: progdir
	@./scripts/run.sh $(BUILD)/bin

test-main: progdir
	@cd $(BUILD) && ctest --output-on-failure -j $(JOBS) --timeout 600

# The sanitizer build gets a program directory of its own, prepared with its
# own (sanitized) mibcomp and rivirir from the same download cache.
test-san: build-san progdir
	@OIDSCOPE_MIB_CACHE=$(CURDIR)/$(BUILD)/mib-cache ./scripts/prepare_progdir.sh $(SAN_BUILD)/bin
	@cd $(SAN_BUILD) && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
	    ctest --output-on-failure -L lib -j $(JOBS) --timeout 600

test: test-main test-san

install: progdir
	@DESTDIR="$(DESTDIR)" cmake --install $(BUILD) --prefix "$(PREFIX)"

# From the finished build: CPack runs the install rules into a staging folder.
deb: progdir
	@cd $(BUILD) && cpack --config CPackConfig.cmake

clean:
	rm -rf $(BUILD) $(SAN_BUILD)
