# make docs: the API reference. Doxygen reads the public headers in include/
# and docs/api/mainpage.md (settings in docs/api/Doxyfile) and writes
# build/docs/html/index.html. Any warning fails the target: an export, record,
# field or id without documentation, a parameter without @param, a result
# without @return, a broken reference. The warnings are also kept in
# build/docs/warnings.log.
.PHONY: docs

docs: deps
	@mkdir -p build/docs
	@rm -rf build/docs/html
	@doxygen docs/api/Doxyfile 2>build/docs/warnings.log; rc=$$?; \
	  if [ -s build/docs/warnings.log ] || [ $$rc -ne 0 ]; then \
	    cat build/docs/warnings.log >&2; \
	    echo "make docs: doxygen reported $$(grep -c -E ': (warning|error): ' build/docs/warnings.log) warning(s)" >&2; \
	    exit 1; \
	  fi
	@echo "API reference: build/docs/html/index.html"
