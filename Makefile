# make play: install what is missing, build Release, start the game.
# make test: install what is missing, build, run every test (normal build,
#            the AddressSanitizer/UndefinedBehaviorSanitizer build, a short
#            regression run of each fuzz target over its seeds, and the
#            browser build in headless Chromium).
# make fuzz: fuzz each target for FUZZ_SECONDS (default 600) in turn.
# make light: bake the level's lamps again (content/light/; after the level
#            or a bench scene changes; a test notices a stale bake).
# make web:  the browser build in build-web/ (Emscripten; libraries built
#            once into a cache outside the clone); make serve-web serves it.
BUILD       ?= build
ASAN_BUILD  ?= build-asan
FUZZ_BUILD  ?= build-fuzz
FUZZ_SECONDS ?= 600
FUZZ_TARGETS := scene facility text wav nav prefs
JOBS        ?= $(shell nproc)
CMAKE_FLAGS ?=
ifneq ($(CI),)
CMAKE_FLAGS += -DKURAYAMI_WERROR=ON
endif
ARGS ?=
WEB_BUILD   ?= build-web
WEB_HOST    ?= 127.0.0.1
WEB_PORT    ?= 8080
# Emscripten's optimizer imports Debian's node modules.
export NODE_PATH := /usr/share/nodejs

.PHONY: assets play test deps build light build-asan build-fuzz test-normal test-asan test-fuzz fuzz test-web web serve-web \
        bench bench-base bench-web clean install uninstall deb

deps:
	@bash scripts/install-deps

$(BUILD)/build.ninja:
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Release $(CMAKE_FLAGS)

build: deps $(BUILD)/build.ninja
	cmake --build $(BUILD) -j $(JOBS)

play: build
	./$(BUILD)/kurayami $(ARGS)

light: deps $(BUILD)/build.ninja
	cmake --build $(BUILD) -j $(JOBS) --target kurayami_lightbake
	./$(BUILD)/kurayami_lightbake --content content
	./$(BUILD)/kurayami_lightbake --content bench/content --level scenes/BenchRoom.json --root BenchRoom

# make install: the game under PREFIX (default /usr/local; DESTDIR is
# honoured); make uninstall removes what the last install wrote; make deb
# writes the Debian package into $(BUILD)/.
PREFIX ?= /usr/local
install: build
	DESTDIR="$(DESTDIR)" cmake --install $(BUILD) --prefix "$(PREFIX)"

uninstall:
	@test -f $(BUILD)/install_manifest.txt || { echo "uninstall: nothing installed from $(BUILD)"; exit 1; }
	@while IFS= read -r f; do rm -f -- "$$f"; done < $(BUILD)/install_manifest.txt
	@d="$(DESTDIR)$(PREFIX)/share/kurayami"; if [ -d "$$d" ]; then find "$$d" -depth -type d -empty -delete; fi
	@echo "uninstall: removed $$(wc -l < $(BUILD)/install_manifest.txt) files"

deb: build
	cd $(BUILD) && cpack -G DEB

$(ASAN_BUILD)/build.ninja:
	cmake -S . -B $(ASAN_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DKURAYAMI_SANITIZE=ON \
	      -DKURAYAMI_UNIT_TESTS_ONLY=ON $(CMAKE_FLAGS)

build-asan: deps $(ASAN_BUILD)/build.ninja
	cmake --build $(ASAN_BUILD) -j $(JOBS)

test-normal: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS) --timeout 600

test-asan: build-asan
	cd $(ASAN_BUILD) && ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 \
	    ctest --output-on-failure -j $(JOBS) --timeout 900 -L unit

# The fuzz build is clang's; warnings are not errors there (clang's set
# differs from the compiler the project is checked with).
$(FUZZ_BUILD)/build.ninja:
	CC=clang CXX=clang++ cmake -S . -B $(FUZZ_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKURAYAMI_FUZZ=ON \
	      $(CMAKE_FLAGS) -DKURAYAMI_WERROR=OFF

build-fuzz: deps $(FUZZ_BUILD)/build.ninja
	cmake --build $(FUZZ_BUILD) -j $(JOBS)

test-fuzz: build-fuzz
	cd $(FUZZ_BUILD) && ctest --output-on-failure -j $(JOBS) -L fuzz

fuzz: build-fuzz
	@mkdir -p $(FUZZ_BUILD)/fuzz-artifacts
	@for t in $(FUZZ_TARGETS); do \
	  echo "== fuzz $$t for $(FUZZ_SECONDS) s"; \
	  mkdir -p $(FUZZ_BUILD)/fuzz-work/$$t; \
	  ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
	  ALSOFT_DRIVERS=null SDL_AUDIODRIVER=dummy \
	  ./$(FUZZ_BUILD)/tests/fuzz/kurayami_fuzz_$$t -max_total_time=$(FUZZ_SECONDS) -timeout=10 -rss_limit_mb=2048 \
	      -print_final_stats=1 -artifact_prefix=$(FUZZ_BUILD)/fuzz-artifacts/$$t- \
	      $(FUZZ_BUILD)/fuzz-work/$$t $(FUZZ_BUILD)/fuzz-corpus/$$t || exit 1; \
	done


# The page needs the sounds the desktop build synthesizes and the font it cuts.
$(WEB_BUILD)/build.ninja: $(BUILD)/build.ninja
	cmake --build $(BUILD) -j $(JOBS) --target kurayami_sounds kurayami_font
	prefix=$$(JOBS=$(JOBS) bash scripts/web-libs) && \
	emcmake cmake -S . -B $(WEB_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Release $(CMAKE_FLAGS) \
	    -DKURAYAMI_WEB_PREFIX="$$prefix" -DKURAYAMI_WEB_SOUNDS="$(abspath $(BUILD))/generated/sounds" \
	    -DKURAYAMI_WEB_FONT="$(abspath $(BUILD))/generated/fonts/kurayami.ttf"

web: deps $(WEB_BUILD)/build.ninja
	@JOBS=$(JOBS) bash scripts/web-libs >/dev/null
	cmake --build $(BUILD) -j $(JOBS) --target kurayami_sounds kurayami_font
	cmake --build $(WEB_BUILD) -j $(JOBS)

serve-web: web
	@echo "serve-web: WEB_HOST=0.0.0.0 makes it reachable from a phone on your network"
	python3 scripts/serve-web $(WEB_BUILD) $(WEB_HOST) $(WEB_PORT)

# The browser test: skipped, with a message, when KURAYAMI_SKIP_WEB_TEST=1.
test-web:
	@if [ -n "$$KURAYAMI_SKIP_WEB_TEST" ] && [ "$$KURAYAMI_SKIP_WEB_TEST" != 0 ]; then \
	    echo "test-web: skipped (KURAYAMI_SKIP_WEB_TEST is set)"; \
	else $(MAKE) --no-print-directory web && bash tests/web/run $(WEB_BUILD); fi

test: test-normal test-asan test-fuzz test-web

# The browser figures: download size, time to the first frame, frame times.
# BENCH_WEB_CPUS (e.g. 12-14) runs the browser and every thread it starts on
# those cores only, so that builds elsewhere on the machine do not count.
# BENCH_WEB_ARGS adds game options (e.g. --pixel-budget 0, --internal-height 200).
BENCH_WEB_CPUS ?=
BENCH_WEB_ARGS ?=
bench-web: web
	$(if $(BENCH_WEB_ARGS),KURAYAMI_BENCH_ARGS='$(BENCH_WEB_ARGS)') \
	    $(if $(BENCH_WEB_CPUS),KURAYAMI_BENCH_CPUS=$(BENCH_WEB_CPUS) taskset -c $(BENCH_WEB_CPUS)) \
	    bash tests/web/run $(WEB_BUILD) $(WEB_BUILD)/screenshots --bench

# The frame figures compare this build with an earlier one, built by
# `make bench-base` (BENCH_REF, main by default) or named by BENCH_BASE.
BENCH_REF      ?= main
BENCH_BASE_DIR ?= build-bench-base
BENCH_BASE     ?= $(wildcard $(BENCH_BASE_DIR)/build/kurayami)
# The shaders live in the content folder: the base build reads its own.
BENCH_BASE_SHADERS ?= $(wildcard $(BENCH_BASE_DIR)/src/content/shaders)

bench: build
	@for b in $(BUILD)/kurayami_bench_*; do echo "== $$b"; ./$$b || exit 1; done
	@echo "== frames (bench/README.md)"
	@python3 bench/render/frame_bench.py --new $(BUILD)/kurayami $(if $(BENCH_BASE),--base $(BENCH_BASE)) \
	  $(if $(BENCH_BASE_SHADERS),--base-shaders $(BENCH_BASE_SHADERS))

bench-base: deps
	rm -rf $(BENCH_BASE_DIR)/src && mkdir -p $(BENCH_BASE_DIR)/src
	git archive $(BENCH_REF) | tar -x -C $(BENCH_BASE_DIR)/src
	cmake -S $(BENCH_BASE_DIR)/src -B $(BENCH_BASE_DIR)/build -G Ninja -DCMAKE_BUILD_TYPE=Release
	cmake --build $(BENCH_BASE_DIR)/build -j $(JOBS) --target kurayami kurayami_sounds

# make assets: the models again from their Blender scripts (tools/modelgen),
# then the bench scenes that copy the creature. Needs Blender; play and test
# do not (the models are committed).
BLENDER ?= blender
assets:
	@bash scripts/install-deps --assets
	$(BLENDER) -b --factory-startup --python tools/modelgen/creature.py
	$(BLENDER) -b --factory-startup --python tools/modelgen/props.py
	$(BLENDER) -b --factory-startup --python tools/modelgen/box_picture.py
	python3 tools/modelgen/pictures.py
	python3 bench/render/make_bench_scenes.py

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(FUZZ_BUILD) $(WEB_BUILD)
