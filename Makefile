# Every target installs what it needs first (scripts/setup), so each works
# on a fresh Debian machine.
BUILD ?= build
SANITIZE_BUILD ?= build-sanitize
# Extra CMake settings for a fresh configure (CI passes -DHULLPEEL_WERROR=ON).
CMAKE_FLAGS ?=
# Tests at once: most are single-threaded runs of a program or an
# interpreter, so one a core halves the suite on two cores (282 s to 152 s).
TEST_JOBS ?= $(shell nproc)

.PHONY: all setup build demo check check-sanitize deb clean

all: build

setup:
	@scripts/setup

$(BUILD)/build.ninja:
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo $(CMAKE_FLAGS)

build: setup $(BUILD)/build.ninja
	cmake --build $(BUILD)

demo: build
	@dir=$$(mktemp -d) && cd $$dir && $(CURDIR)/$(BUILD)/hullpeel "" $(CURDIR)/examples/nested-cubes.csv; status=$$?; rm -rf $$dir; exit $$status

check: build
	cd $(BUILD) && ctest -j$(TEST_JOBS) --output-on-failure --no-tests=error

# The Debian package from the release build: $(BUILD)/hullpeel_VERSION_ARCH.deb,
# checked by lintian (which fails on errors, not on warnings).
deb: build
	@scripts/setup dpkg-dev file lintian
	rm -f $(BUILD)/hullpeel_*.deb
	cd $(BUILD) && cpack -G DEB
	lintian --fail-on error $(BUILD)/hullpeel_*.deb

$(SANITIZE_BUILD)/build.ninja:
	cmake -S . -B $(SANITIZE_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DHULLPEEL_SANITIZE=ON $(CMAKE_FLAGS)

check-sanitize: setup $(SANITIZE_BUILD)/build.ninja
	cmake --build $(SANITIZE_BUILD)
	cd $(SANITIZE_BUILD) && ctest -j$(TEST_JOBS) --output-on-failure --no-tests=error

clean:
	rm -rf $(BUILD) $(SANITIZE_BUILD)
