# The two set-up commands. Both install what is missing (Debian packages),
# configure and build; `run` then starts the program, `test` runs every test
# headless.
BUILD ?= build

.PHONY: run test build deps clean package bench manual

run: build
	$(BUILD)/savu

# Four at a time on two cores: most tests wait on the disk or a private
# server rather than compute. The longest (the crash test's parts) start
# first; none of them is longer than a quarter of the whole any more, so a
# fourth place shortens the run instead of waiting for one long test.
test: build
	cd $(BUILD) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j4

build: deps
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build $(BUILD)

# Every benchmark in bench/ on a generated company of a million ledger rows
# (made once in $(BUILD)/bench and reused), on SQLite and, when the server
# programs are installed, on a private PostgreSQL server; the table goes to
# bench/RESULTS.md.
bench: deps
	BUILD=$(BUILD) bash bench/run.sh

# The user's manual with its pictures taken anew from the program on a demo
# company under a private X server (xvfb-run); the pictures land in
# doc/kilavuz/resimler (commit them), the manual in $(BUILD)/kilavuz.
manual: build
	bash doc/kilavuz/resimler.sh $(BUILD)

# A Debian package in build/ (savu_<version>_<arch>.deb).
package: build
	cd $(BUILD) && cpack -G DEB

deps:
	@bash scripts/install-deps.sh

clean:
	rm -rf $(BUILD)
