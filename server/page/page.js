// The page of voxibar --serve, on top of the plain form: searches through the JSON API
// without reloading, the word's measures, the picture of its neighbours and links that
// search again. Without this script the form and the server's own listing still work.
//
// Every text from the server goes into the page as text (textContent, attribute values),
// never as markup. The rules, filters and columns are the ones /api/options lists.
"use strict";

(() => {
  const SVG = "http://www.w3.org/2000/svg";
  const PICTURE_LIMIT = 300;  // neighbours drawn, at most

  const form = document.getElementById("search");
  const results = document.getElementById("results");
  let options = null;
  let generation = 0;  // answers of a search that another one followed are dropped

  // An element with attributes and children (strings become text).
  function make(tag, attributes = {}, ...children) {
    const element = tag.startsWith("svg:")
      ? document.createElementNS(SVG, tag.slice(4))
      : document.createElement(tag);
    for (const [name, value] of Object.entries(attributes)) {
      if (value !== null && value !== undefined && value !== false) {
        element.setAttribute(name, String(value));
      }
    }
    for (const child of children) {
      if (child === null || child === undefined) continue;
      element.append(typeof child === "string" || typeof child === "number" ? String(child) : child);
    }
    return element;
  }

  // The parameters of the form: those left empty, and a choice left at its first (the
  // default), ask nothing and are left out.
  function formParameters() {
    const parameters = new URLSearchParams();
    for (const field of form.elements) {
      if (!field.name || (field.type === "checkbox" && !field.checked)) continue;
      const value = field.value.trim();
      if (value === "" || (field.tagName === "SELECT" && value === field.options[0].value)) continue;
      parameters.append(field.name, value);
    }
    return parameters;
  }

  function fillForm(parameters) {
    for (const field of form.elements) {
      if (!field.name) continue;
      if (field.tagName === "SELECT") {
        const wanted = parameters.get(field.name);
        field.value = wanted !== null ? wanted : field.options[0].value;
      } else if (field.type === "checkbox") {
        field.checked = parameters.get(field.name) === field.value;
      } else if (field.tagName === "INPUT") {
        field.value = parameters.get(field.name) || "";
      }
    }
  }

  function withParameter(parameters, name, value) {
    const changed = new URLSearchParams(parameters);
    changed.set(name, value);
    return changed;
  }

  // A link that searches parameters: a real link, which the click handler below turns
  // into a search without reloading.
  function searchLink(parameters, ...children) {
    const query = parameters.toString();
    return make("a", { href: "/?" + query, "data-query": query }, ...children);
  }

  async function getJson(path, parameters) {
    const response = await fetch(path + "?" + parameters.toString(), {
      headers: { Accept: "application/json" },
    });
    return { status: response.status, body: await response.json() };
  }

  function ruleNamed(name) {
    return options.rules.find((rule) => rule.name === name) || options.rules[0];
  }

  function formatNumber(value) {
    if (value === null || value === undefined) return "–";
    return Number.isInteger(value) ? String(value) : value.toPrecision(3);
  }

  // --- The picture: the word in the centre, one spoke per position of its phonemes
  // (and one past the end for phonemes added there). Each pronunciation among the
  // neighbours is a node in the fan of the spoke whose phoneme changed, named by the
  // phoneme that took its place, coloured by the kind of change and as large as the
  // words that say it; it links to the first of them and names them all on hover.

  // How other differs from word by one phoneme replaced, added or deleted; null if not.
  function change(word, other) {
    const a = Array.from(word);
    const b = Array.from(other);
    let i = 0;
    while (i < a.length && i < b.length && a[i] === b[i]) i++;
    const same = (x, y) => x.length === y.length && x.every((c, k) => c === y[k]);
    if (a.length === b.length && i < a.length && same(a.slice(i + 1), b.slice(i + 1))) {
      return { kind: "substitution", position: i, mark: b[i], text: `${a[i]} → ${b[i]}` };
    }
    if (b.length === a.length + 1 && same(a.slice(i), b.slice(i + 1))) {
      return { kind: "addition", position: i, mark: "+" + b[i], text: `+ ${b[i]}` };
    }
    if (b.length + 1 === a.length && same(a.slice(i + 1), b.slice(i))) {
      return { kind: "deletion", position: i, mark: "−", text: `− ${a[i]}` };
    }
    return null;
  }

  const NODE_GAP = 24;  // between the centres of two nodes on a ring
  const RINGS = [92, 124, 156, 184];

  // Where the nodes of a spoke go: rings outward, each filled across the spoke's fan.
  function fan(count, angle, width) {
    const places = [];
    for (const [ring, radius] of RINGS.entries()) {
      if (places.length === count) break;
      const room = Math.max(1, Math.floor((radius * width) / NODE_GAP));
      const last = ring === RINGS.length - 1;
      const here = last ? count - places.length : Math.min(room, count - places.length);
      for (let k = 0; k < here; k++) {
        const a = angle + (here === 1 ? 0 : width * (k / (here - 1) - 0.5));
        places.push([radius, a]);
      }
    }
    return places;
  }

  function drawPicture(answer, base) {
    const spokes = Array.from(answer.phonemes).map((p) => ({ label: p, nodes: new Map() }));
    spokes.push({ label: "+", nodes: new Map() });  // phonemes added after the last one
    let placed = 0;
    for (const match of answer.matches) {
      const c = change(answer.phonemes, match.phonemes);
      if (c === null) continue;  // a neighbour of the word's other reading
      const spoke = spokes[Math.min(c.position, spokes.length - 1)];
      if (!spoke.nodes.has(match.phonemes)) spoke.nodes.set(match.phonemes, { change: c, words: [] });
      spoke.nodes.get(match.phonemes).words.push(match);
      placed++;
    }
    if (spokes[spokes.length - 1].nodes.size === 0) spokes.pop();

    const size = 400;
    const centre = size / 2;
    const svg = make("svg:svg", {
      viewBox: `0 0 ${size} ${size}`,
      role: "img",
      "aria-label": `${answer.word} and its ${placed} neighbours, one spoke per phoneme position`,
      class: "neighbour-picture",
    });
    const width = Math.min(2.2, (2 * Math.PI / spokes.length) * 0.8);
    spokes.forEach((spoke, s) => {
      const angle = -Math.PI / 2 + (2 * Math.PI * s) / spokes.length;
      const at = (r, a) => [centre + r * Math.cos(a), centre + r * Math.sin(a)];
      const nodes = [...spoke.nodes.entries()];
      const places = fan(nodes.length, angle, width);
      // The lines first, so that every node lies above them.
      const [sx, sy] = at(62, angle);
      nodes.forEach((_, k) => {
        const [x, y] = at(...places[k]);
        svg.append(make("svg:line", { class: "spoke", x1: sx, y1: sy, x2: x, y2: y }));
      });
      const [lx, ly] = at(50, angle);
      svg.append(make("svg:circle", { class: "position-mark", cx: lx, cy: ly, r: 11 }));
      svg.append(make("svg:text", {
        class: "position", x: lx, y: ly + 4, "text-anchor": "middle",
      }, spoke.label));
      nodes.forEach(([phonemes, node], k) => {
        const [x, y] = at(...places[k]);
        const first = node.words[0];
        const query = withParameter(base, "word", first.written).toString();
        const names = node.words.map((w) => w.written).join(", ");
        const r = Math.min(11, 6.5 + 1.5 * Math.log2(node.words.length));
        svg.append(make("svg:a", { href: "/?" + query, "data-query": query, tabindex: -1 },
          make("svg:title", {}, `/${phonemes}/ (${node.change.text}): ${names}`),
          make("svg:circle", { class: `dot ${node.change.kind}`, cx: x, cy: y, r }),
          make("svg:text", { class: "dot-mark", x, y: y + 3.5, "text-anchor": "middle" },
            node.change.mark)));
      });
    });
    svg.append(make("svg:circle", { class: "centre", cx: centre, cy: centre, r: 34 }));
    svg.append(make("svg:text", {
      class: "centre-label", x: centre, y: centre + 5, "text-anchor": "middle",
    }, answer.word.length > 11 ? answer.word.slice(0, 10) + "…" : answer.word));

    const pronunciations = spokes.reduce((n, spoke) => n + spoke.nodes.size, 0);
    return make("figure", { class: "picture", id: "picture" }, svg,
      make("figcaption", {},
        `${placed} neighbours in ${pronunciations} pronunciations, each on the spoke of ` +
        "the phoneme that changed and named by the phoneme put there. ",
        make("span", { class: "legend" },
          make("span", { class: "substitution" }, "● replaced"),
          make("span", { class: "addition" }, "● added"),
          make("span", { class: "deletion" }, "● deleted"))));
  }

  // --- The answers.

  function measuresList(table, base) {
    const list = make("dl", { class: "measures" });
    const measureRules = new Map(options.rules.map((rule) => [rule.measure, rule.name]));
    const hasColumns = options.columns.length > 2;
    for (const column of table.columns) {
      if (column.name === "written" || column.name === "phonemes") continue;
      const value = table.row[column.name];
      // A dictionary without frequencies or classes has no value for their measures.
      if (value === null && !hasColumns) continue;
      const shown = typeof value === "number" ? formatNumber(value) : value === null ? "–" : value;
      const rule = measureRules.get(column.name);
      list.append(make("div", { "data-measure": column.name },
        make("dt", {}, column.title),
        make("dd", {}, rule ? searchLink(withParameter(base, "rule", rule), shown) : shown)));
    }
    return list;
  }

  function matchesTable(answer, base) {
    const head = make("tr", {});
    for (const column of options.columns) head.append(make("th", { scope: "col" }, column.title));
    const body = make("tbody", {});
    for (const match of answer.matches) {
      const row = make("tr", {});
      for (const column of options.columns) {
        if (column.name === "written") {
          row.append(make("td", {}, searchLink(withParameter(base, "word", match.written), match.written)));
        } else if (column.name === "frequency") {
          row.append(make("td", { class: "number" }, formatNumber(match.frequency)));
        } else {
          const value = match[column.name];
          row.append(make("td", {}, value === null || value === undefined ? "–" : String(value)));
        }
      }
      body.append(row);
    }
    return make("table", { class: "matches" }, make("thead", {}, head), body);
  }

  function showListing(answer, table, picture, parameters) {
    const rule = ruleNamed(answer.rule);
    const shown = answer.matches.length;
    const summary = `${answer.total} ${answer.total === 1 ? rule.title.replace(/s$/, "") : rule.title}`.toLowerCase();
    const parts = [
      make("h2", {}, answer.word, " ",
        make("span", { class: "phonemes" }, answer.readings.map((r) => `/${r}/`).join(" or "))),
      make("p", { class: "summary" },
        summary + (answer.truncated ? `; the first ${shown} are listed` : "")),
    ];
    if (table) parts.push(measuresList(table, parameters));
    if (picture) parts.push(picture);
    parts.push(make("p", { class: "actions" },
      make("a", {
        class: "download",
        href: "/api/matches.tsv?" + parameters.toString(),
        download: "",
      }, "Download the list (TSV)")));
    if (shown > 0) parts.push(matchesTable(answer, parameters));
    results.replaceChildren(...parts);
  }

  function showNotFound(answer, parameters) {
    const parts = [make("h2", {}, answer.word),
      make("p", { class: "message" }, "Not in the dictionary.")];
    if (answer.suggestions.length > 0) {
      parts.push(make("p", {}, "Did you mean:"));
      parts.push(make("ul", { class: "suggestions" }, ...answer.suggestions.map((word) =>
        make("li", {}, searchLink(withParameter(parameters, "word", word), word)))));
    }
    results.replaceChildren(...parts);
  }

  function showError(message) {
    results.replaceChildren(make("p", { class: "message error" }, message));
  }

  async function search(parameters, history) {
    const mine = ++generation;
    const word = parameters.get("word");
    if (history === "push") window.history.pushState(null, "", "/?" + parameters.toString());
    if (!word) {
      results.replaceChildren();
      document.title = "VOXIBAR: French words that sound alike";
      return;
    }
    document.title = `${word}: VOXIBAR`;
    try {
      const asked = [
        getJson("/api/matches", parameters),
        getJson("/api/table", new URLSearchParams({ word })),
      ];
      const neighbourRule = options.rules.find((rule) => rule.name === "neighbour");
      if (neighbourRule) {
        asked.push(getJson("/api/matches", new URLSearchParams({
          word, rule: "neighbour", limit: String(PICTURE_LIMIT),
        })));
      }
      const [matches, table, neighbours] = await Promise.all(asked);
      if (mine !== generation) return;
      if (matches.status === 404) {
        showNotFound(matches.body, parameters);
      } else if (matches.status !== 200) {
        showError(matches.body.error || `The server answered ${matches.status}.`);
      } else {
        const picture = neighbours && neighbours.status === 200
          ? drawPicture(neighbours.body, parameters) : null;
        showListing(matches.body, table.status === 200 ? table.body : null, picture, parameters);
      }
    } catch (error) {
      if (mine === generation) showError("The server did not answer; is voxibar --serve still running?");
    }
  }

  async function start() {
    try {
      const answer = await getJson("/api/options", new URLSearchParams());
      options = answer.body;
    } catch (error) {
      return;  // the plain form goes on working
    }
    form.addEventListener("submit", (event) => {
      event.preventDefault();
      search(formParameters(), "push");
    });
    // Links that search: followed in place, unless asked for in another tab or window.
    results.addEventListener("click", (event) => {
      const link = event.target.closest("[data-query]");
      if (!link || event.button !== 0 || event.ctrlKey || event.metaKey || event.shiftKey ||
          event.altKey) {
        return;
      }
      event.preventDefault();
      const parameters = new URLSearchParams(link.getAttribute("data-query"));
      fillForm(parameters);
      search(parameters, "push").then(() => results.focus());
    });
    window.addEventListener("popstate", () => {
      const parameters = new URLSearchParams(window.location.search);
      fillForm(parameters);
      search(parameters, "none");
    });
    const parameters = new URLSearchParams(window.location.search);
    if (parameters.get("word")) search(parameters, "none");
    document.documentElement.dataset.ready = "true";
  }

  start();
})();
