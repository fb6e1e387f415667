# make docs: the API reference. Doxygen reads the public headers in include/
# and docs/api/mainpage.md (settings in docs/api/Doxyfile) and writes
# build/docs/html/index.html. Any warning fails the target: an export, record,
# field or id without documentation, a parameter without @param, a result
# without @return, a broken reference. The warnings are also kept in
# build/docs/warnings.log. Then every name of the libraries' export lists
# (*/exports*.txt) must have its entry in the reference's function index, so
# an export the headers hide from doxygen (behind a macro it does not define,
# say) fails as well. Last, every @code example of the headers is compiled
# (docs/api/check_examples.py: as C for vesmar.h and lumbro.h, as C++ for the
# others), so an example that no longer matches its export fails too.
.PHONY: docs

DOCS_EXPORT_LISTS = $(wildcard marker/exports*.txt imageproc/exports*.txt fitting/exports*.txt \
                      morphology/exports*.txt threshold/exports*.txt)

docs: deps
	@mkdir -p build/docs
	@rm -rf build/docs/html
	@doxygen docs/api/Doxyfile 2>build/docs/warnings.log; rc=$$?; \
	  if [ -s build/docs/warnings.log ] || [ $$rc -ne 0 ]; then \
	    cat build/docs/warnings.log >&2; \
	    echo "make docs: doxygen reported $$(grep -c -E ': (warning|error): ' build/docs/warnings.log) warning(s)" >&2; \
	    exit 1; \
	  fi
	@missing=0; \
	  for name in $$(sed -e '/^#/d' -e 's/(.*//' $(DOCS_EXPORT_LISTS)); do \
	    grep -qF "<li>$$name()&#160;" build/docs/html/globals_func.html || { echo "make docs: $$name is not in the reference" >&2; missing=1; }; \
	  done; \
	  [ $$missing -eq 0 ]
	@/usr/bin/python3 docs/api/check_examples.py include build/docs/examples
	@echo "API reference: build/docs/html/index.html"
