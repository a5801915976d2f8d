// Navigation for the web build, on @recast-navigation (Recast and Detour
// compiled to a wasm module of their own). Loaded with our module (--pre-js):
// the package is loaded before main runs, and every navmesh the game loads
// is a handle into `meshes` here. The C++ side (the native NavWorld, over
// web_query.hpp) keeps the agents' bookkeeping and moves them; this side
// runs Recast and answers Detour's queries.
//
// Where the package comes from: Module.recastNavigation if the page hands it
// over already loaded; in a page, the copies the build puts in
// recast-navigation/ beside it; under node, the npm folder the build installs
// (build/web/npm, beside the program's own folder), or the core index.mjs
// that GA_RECAST_NAVIGATION names.
var gaNav = (function () {
  var R = null;    // @recast-navigation/core
  var M = null;    // its raw wasm module
  var meshes = {};
  var nextMesh = 1;

  function corePath() {
    var env = typeof process === 'object' && process.env ? process.env.GA_RECAST_NAVIGATION : undefined;
    if (env) return require('url').pathToFileURL(env).href;
    var path = require('path');
    var file = path.join(__dirname, '..', 'npm', 'node_modules', '@recast-navigation', 'core', 'dist', 'index.mjs');
    return require('url').pathToFileURL(file).href;
  }

  async function load() {
    var core = Module['recastNavigation'];
    // Through Function so that no parser of this script meets import().
    var dynamicImport = new Function('u', 'return import(u)');
    if (core) {
      await core.init();
    } else if (ENVIRONMENT_IS_NODE) {
      core = await dynamicImport(corePath());
      await core.init();
    } else {
      var base = new URL('recast-navigation/', document.baseURI).href;
      core = await dynamicImport(base + 'index.mjs');
      var wasm = await dynamicImport(base + 'recast-navigation.wasm.js');
      await core.init(wasm.default);
    }
    R = core;
    M = core.Raw.Module;
  }

  // ---- bake --------------------------------------------------------------

  function floatArray(view) { var a = new R.FloatArray(); a.copy(view); return a; }
  function intArray(view) { var a = new R.IntArray(); a.copy(view); return a; }
  function byteArray(view) { var a = new R.UnsignedCharArray(); a.copy(view); return a; }

  // cfg, as bake_plan.hpp lays it out.
  function Plan(c) {
    this.width = c[0] | 0; this.height = c[1] | 0;
    this.bmin = [c[2], c[3], c[4]]; this.bmax = [c[5], c[6], c[7]];
    this.cs = c[8]; this.ch = c[9];
    this.walkableHeight = c[10] | 0; this.walkableClimb = c[11] | 0; this.walkableRadius = c[12] | 0;
    this.maxEdgeLen = c[13] | 0; this.maxSimplificationError = c[14];
    this.minRegionArea = c[15] | 0; this.mergeRegionArea = c[16] | 0; this.maxVertsPerPoly = c[17] | 0;
    this.detailSampleDist = c[18]; this.detailSampleMaxError = c[19];
    this.watershed = c[20] !== 0;
    this.agentHeight = c[21]; this.agentRadius = c[22]; this.agentClimb = c[23];
  }

  function failed(ctx, step) {
    var text = 'bake: ' + step + ' failed';
    for (var i = 0; i < ctx.logs.length; ++i) {
      if (ctx.logs[i].category === R.Recast.RC_LOG_ERROR) { text += ': ' + ctx.logs[i].msg; break; }
    }
    return text;
  }

  // The solid columns of one obstacle: its triangles rasterised into a field
  // of their own over its footprint, then in every column one span from its
  // lowest to its highest surface. The package has no call that adds a span,
  // so each column goes in as one upright sliver of a triangle inside that
  // cell, reaching from half a cell above the bottom to half a cell below
  // the top: Recast rounds it out to exactly that span, merged as a span
  // added on its own would be.
  function obstacleColumns(ctx, plan, verts, nverts, tris, first, count, x0, x1, z0, z1, columns) {
    if (count === 0) return true;
    var own = R.allocHeightfield();
    try {
      // In float arithmetic, as the native bake places this field: an
      // obstacle side on a cell boundary must fall on the same side of it.
      var f = Math.fround;
      var bmin = [f(plan.bmin[0] + f(x0 * plan.cs)), plan.bmin[1], f(plan.bmin[2] + f(z0 * plan.cs))];
      var bmax = [f(plan.bmin[0] + f((x1 + 1) * plan.cs)), plan.bmax[1], f(plan.bmin[2] + f((z1 + 1) * plan.cs))];
      var w = x1 - x0 + 1, h = z1 - z0 + 1;
      if (!R.createHeightfield(ctx, own, w, h, bmin, bmax, plan.cs, plan.ch)) return false;
      var ownTris = intArray(tris.subarray(3 * first, 3 * (first + count)));
      var areas = byteArray(new Uint8Array(count));
      var ok = R.rasterizeTriangles(ctx, verts, nverts, ownTris, areas, count, own, 0);
      ownTris.destroy();
      areas.destroy();
      if (!ok) return false;
      for (var z = 0; z < h; ++z) {
        for (var x = 0; x < w; ++x) {
          var span = own.raw.get_spans(x + z * w);
          if (R.Raw.isNull(span)) continue;
          var bottom = span.smin, top = span.smax;
          for (; !R.Raw.isNull(span); span = span.next) {
            bottom = Math.min(bottom, span.smin);
            top = Math.max(top, span.smax);
          }
          var cx = plan.bmin[0] + (x0 + x + 0.5) * plan.cs;
          var cz = plan.bmin[2] + (z0 + z + 0.5) * plan.cs;
          var lo = plan.bmin[1] + (bottom + 0.5) * plan.ch;
          var hi = plan.bmin[1] + (top - 0.5) * plan.ch;
          var d = 0.25 * plan.cs;
          columns.push(cx - d, lo, cz, cx + d, lo, cz, cx, hi, cz);
        }
      }
      return true;
    } finally {
      R.freeHeightfield(own);
    }
  }

  // Runs Recast on a plan; returns the navmesh tile's bytes or an error text.
  function bakeTile(plan, vertView, triView, areaView, obstacleView) {
    var ctx = new R.RecastBuildContext(true);
    var verts = floatArray(vertView), nverts = vertView.length / 3;
    var walkable = [];   // triangles of walkable meshes: areaView holds their areas
    var garbage = [verts];
    var hf = null, chf = null, cset = null, pmesh = null, dmesh = null, params = null;
    try {
      hf = R.allocHeightfield();
      if (!R.createHeightfield(ctx, hf, plan.width, plan.height, plan.bmin, plan.bmax, plan.cs, plan.ch))
        return failed(ctx, 'heightfield allocation');
      var nwalk = areaView.length;
      if (nwalk > 0) {
        var wt = intArray(triView.subarray(0, 3 * nwalk)), wa = byteArray(areaView);
        garbage.push(wt, wa);
        if (!R.rasterizeTriangles(ctx, verts, nverts, wt, wa, nwalk, hf, plan.walkableClimb))
          return failed(ctx, 'rasterisation');
      }
      for (var o = 0; o < obstacleView.length; o += 6) {
        var columns = [];
        var ob = obstacleView;
        if (!obstacleColumns(ctx, plan, verts, nverts, triView, ob[o], ob[o + 1], ob[o + 2], ob[o + 3], ob[o + 4],
                             ob[o + 5], columns))
          return failed(ctx, 'rasterisation');
        var n = columns.length / 9;
        if (n === 0) continue;
        var cv = floatArray(new Float32Array(columns));
        var idx = new Int32Array(3 * n);
        for (var i = 0; i < idx.length; ++i) idx[i] = i;
        var ct = intArray(idx), ca = byteArray(new Uint8Array(n));
        var ok = R.rasterizeTriangles(ctx, cv, 3 * n, ct, ca, n, hf, 0);
        cv.destroy(); ct.destroy(); ca.destroy();
        if (!ok) return failed(ctx, 'rasterisation');
      }

      R.filterLedgeSpans(ctx, plan.walkableHeight, plan.walkableClimb, hf);
      R.filterWalkableLowHeightSpans(ctx, plan.walkableHeight, hf);
      chf = R.allocCompactHeightfield();
      if (!R.buildCompactHeightfield(ctx, plan.walkableHeight, plan.walkableClimb, hf, chf))
        return failed(ctx, 'compact heightfield');
      R.freeHeightfield(hf);
      hf = null;
      if (!R.erodeWalkableArea(ctx, plan.walkableRadius, chf)) return failed(ctx, 'erosion by the agent radius');
      var partitioned = plan.watershed
        ? R.buildDistanceField(ctx, chf) && R.buildRegions(ctx, chf, 0, plan.minRegionArea, plan.mergeRegionArea)
        : R.buildRegionsMonotone(ctx, chf, 0, plan.minRegionArea, plan.mergeRegionArea);
      if (!partitioned) return failed(ctx, 'region partitioning');
      cset = R.allocContourSet();
      if (!R.buildContours(ctx, chf, plan.maxSimplificationError, plan.maxEdgeLen, cset))
        return failed(ctx, 'contours');
      pmesh = R.allocPolyMesh();
      if (!R.buildPolyMesh(ctx, cset, plan.maxVertsPerPoly, pmesh)) return failed(ctx, 'polygon mesh');
      if (pmesh.npolys() === 0) return 'bake: no walkable area is left once the floor is eroded by the agent radius';
      dmesh = R.allocPolyMeshDetail();
      if (!R.buildPolyMeshDetail(ctx, pmesh, chf, plan.detailSampleDist, plan.detailSampleMaxError, dmesh))
        return failed(ctx, 'detail mesh');
      for (var p = 0; p < pmesh.npolys(); ++p) {
        var area = pmesh.areas(p);
        pmesh.setFlags(p, area === 0 ? 0 : 1 << (area - 1));
      }
      params = new R.NavMeshCreateParams();
      params.setPolyMeshCreateParams(pmesh);
      params.setPolyMeshDetailCreateParams(dmesh);
      params.setWalkableHeight(plan.agentHeight);
      params.setWalkableRadius(plan.agentRadius);
      params.setWalkableClimb(plan.agentClimb);
      var pb = pmesh.bmin(), pB = pmesh.bmax();
      params.setBoundsMin([pb.x, pb.y, pb.z]);
      params.setBoundsMax([pB.x, pB.y, pB.z]);
      params.setCellSize(plan.cs);
      params.setCellHeight(plan.ch);
      params.setBuildBvTree(true);
      var made = R.createNavMeshData(params);
      if (!made.success) {
        made.navMeshData.destroy();
        return 'bake: Detour rejected the polygon mesh (too many vertices for one tile?)';
      }
      var tile = made.navMeshData.toTypedArray();
      made.navMeshData.destroy();
      return new Uint8Array(tile.buffer, tile.byteOffset, tile.length);
    } finally {
      for (var g = 0; g < garbage.length; ++g) garbage[g].destroy();
      if (hf) R.freeHeightfield(hf);
      if (chf) R.freeCompactHeightfield(chf);
      if (cset) R.freeContourSet(cset);
      if (pmesh) R.freePolyMesh(pmesh);
      if (dmesh) R.freePolyMeshDetail(dmesh);
      if (params) params.destroy();
      ctx.destroy();
    }
  }

  // ---- a navmesh and its query ---------------------------------------------

  function Mesh(navMesh, query) {
    this.navMesh = navMesh;
    this.query = query;
    this.filter = new M.dtQueryFilter();  // every area, each costing its length
    this.maskFilter = new M.dtQueryFilter();  // any other flags asked for
    var header = navMesh.getTile(0).get_header();
    this.bmin = [header.get_bmin(0), header.get_bmin(1), header.get_bmin(2)];
    this.bmax = [header.get_bmax(0), header.get_bmax(1), header.get_bmax(2)];
    this.walkableClimb = header.get_walkableClimb();
    // A polygon ref of this mesh is salt << polyBits | polygon index (one tile).
    this.polyBits = Math.log2(navMesh.encodePolyId(1, 0, 0));
    this.ref = new M.UnsignedIntRef();
    this.point = new M.Vec3();
    this.over = new M.BoolRef();
    this.height = new M.FloatRef();
    this.count = new M.IntRef();
    this.polys = new M.UnsignedIntArray();
    this.maxPolys = 256;
    this.polys.resize(this.maxPolys);
    // What the crowd's queries hand over, in the package's heap: two points,
    // a path found, a path to straighten, the polygons a move visited, the
    // corners of a straightened path.
    this.points = M._webidl_malloc(24);
    this.path = new M.UnsignedIntArray();
    this.pathIn = new M.UnsignedIntArray();
    this.visited = new M.UnsignedIntArray();
    this.corners = new M.FloatArray();
    this.cornerFlags = new M.UnsignedCharArray();
    this.cornerRefs = new M.UnsignedIntArray();
    this.maxCorners = 0;
    this.q = M.getPointer(query);
    this.pointAt = M.getPointer(this.point);
    this.overAt = M.getPointer(this.over);
    this.heightAt = M.getPointer(this.height);
    this.countAt = M.getPointer(this.count);
  }
  Mesh.prototype.destroy = function () {
    var owned = [this.query, this.navMesh, this.filter, this.maskFilter, this.ref, this.point, this.over,
                 this.height, this.count, this.polys, this.path, this.pathIn, this.visited, this.corners,
                 this.cornerFlags, this.cornerRefs];
    for (var i = 0; i < owned.length; ++i) M.destroy(owned[i]);
    M._webidl_free(this.points);
  };

  // A navmesh of the tile's bytes and a query with `queryNodes` search nodes.
  function loadTile(bytes, queryNodes) {
    var data = byteArray(bytes);
    var navMesh = new M.NavMesh();
    // With success the navmesh owns the data (Detour frees it with the mesh).
    if (!navMesh.initSolo(data.raw)) {
      data.destroy();
      M.destroy(navMesh);
      return 'bake: Detour could not load the navmesh tile';
    }
    var query = new M.NavMeshQuery();
    if (R.statusFailed(query.init(navMesh, queryNodes))) {
      M.destroy(query);
      M.destroy(navMesh);
      return 'bake: could not set up the navmesh query';
    }
    return new Mesh(navMesh, query);
  }

  // ---- the crowd's queries (web_query.cpp) ---------------------------------
  // Pointers are into our heap (HEAPF32 and friends); m.* into the package's.

  function putPoints(m, a, b) {
    var o = m.points >> 2, H = M.HEAPF32;
    H[o] = HEAPF32[a >> 2]; H[o + 1] = HEAPF32[(a >> 2) + 1]; H[o + 2] = HEAPF32[(a >> 2) + 2];
    if (b) { H[o + 3] = HEAPF32[b >> 2]; H[o + 4] = HEAPF32[(b >> 2) + 1]; H[o + 5] = HEAPF32[(b >> 2) + 2]; }
  }
  function takePoint(m, out) {
    var o = m.pointAt >> 2, H = M.HEAPF32;
    HEAPF32[out >> 2] = H[o]; HEAPF32[(out >> 2) + 1] = H[o + 1]; HEAPF32[(out >> 2) + 2] = H[o + 2];
  }
  // The refs an array of the package holds into ours; their count.
  function takeRefs(array, out, max) {
    var n = Math.min(array.get_size(), max), from = array.getDataPointer() >> 2, to = out >> 2, H = M.HEAPU32;
    for (var i = 0; i < n; ++i) HEAPU32[to + i] = H[from + i];
    return n;
  }
  function failedStatus(status) { return (status >>> 31) !== 0; }  // Detour's DT_FAILURE bit
  // The filter passing exactly these flags (the default one for the defaults).
  function filterFor(m, include, exclude) {
    if (include === 0xffff && exclude === 0) return m.filter;
    m.maskFilter.setIncludeFlags(include);
    m.maskFilter.setExcludeFlags(exclude);
    return m.maskFilter;
  }

  function findNearestPoly(id, center, half, include, exclude, ref, point) {
    var m = meshes[id], refAt = M.getPointer(m.ref);
    putPoints(m, center, half);
    M.HEAPU32[refAt >> 2] = 0;  // a failed search leaves it as it was
    var st = M._emscripten_bind_NavMeshQuery_findNearestPoly_6(m.q, m.points, m.points + 12,
                                                               M.getPointer(filterFor(m, include, exclude)), refAt,
                                                               m.pointAt, m.overAt);
    var found = M.HEAPU32[refAt >> 2];
    HEAPU32[ref >> 2] = found;
    if (found) takePoint(m, point);
    return st;
  }

  function findPath(id, startRef, endRef, start, end, include, exclude, path, count, maxPath) {
    var m = meshes[id];
    putPoints(m, start, end);
    var st = M._emscripten_bind_NavMeshQuery_findPath_7(m.q, startRef, endRef, m.points, m.points + 12,
                                                        M.getPointer(filterFor(m, include, exclude)),
                                                        M.getPointer(m.path), maxPath);
    HEAP32[count >> 2] = failedStatus(st) ? 0 : takeRefs(m.path, path, maxPath);
    return st;
  }

  function findStraightPath(id, start, end, path, pathSize, corners, flags, refs, count, maxCorners, options) {
    var m = meshes[id];
    putPoints(m, start, end);
    m.pathIn.resize(pathSize);
    var to = m.pathIn.getDataPointer() >> 2, H = M.HEAPU32;
    for (var i = 0; i < pathSize; ++i) H[to + i] = HEAPU32[(path >> 2) + i];
    if (maxCorners > m.maxCorners) {
      m.maxCorners = maxCorners;
      m.corners.resize(3 * maxCorners);
      m.cornerFlags.resize(maxCorners);
      m.cornerRefs.resize(maxCorners);
    }
    var st = M._emscripten_bind_NavMeshQuery_findStraightPath_9(
      m.q, m.points, m.points + 12, M.getPointer(m.pathIn), M.getPointer(m.corners), M.getPointer(m.cornerFlags),
      M.getPointer(m.cornerRefs), m.countAt, maxCorners, options);
    var n = failedStatus(st) ? 0 : Math.min(M.HEAP32[m.countAt >> 2], maxCorners);
    var c = m.corners.getDataPointer() >> 2, F = M.HEAPF32;
    for (var k = 0; k < 3 * n; ++k) HEAPF32[(corners >> 2) + k] = F[c + k];
    var cf = m.cornerFlags.getDataPointer(), cr = m.cornerRefs.getDataPointer() >> 2;
    for (var j = 0; j < n; ++j) {
      if (flags) HEAPU8[flags + j] = M.HEAPU8[cf + j];
      if (refs) HEAPU32[(refs >> 2) + j] = M.HEAPU32[cr + j];
    }
    HEAP32[count >> 2] = n;
    return st;
  }

  function moveAlongSurface(id, startRef, start, end, include, exclude, result, visited, count, maxVisited) {
    var m = meshes[id];
    putPoints(m, start, end);
    var st = M._emscripten_bind_NavMeshQuery_moveAlongSurface_7(m.q, startRef, m.points, m.points + 12,
                                                                M.getPointer(filterFor(m, include, exclude)),
                                                                m.pointAt, M.getPointer(m.visited), maxVisited);
    if (failedStatus(st)) {
      HEAP32[count >> 2] = 0;
      return st;
    }
    takePoint(m, result);
    HEAP32[count >> 2] = takeRefs(m.visited, visited, maxVisited);
    return st;
  }

  function closestPointOnPoly(id, ref, pos, closest, over) {
    var m = meshes[id];
    putPoints(m, pos, 0);
    var st = M._emscripten_bind_NavMeshQuery_closestPointOnPoly_4(m.q, ref, m.points, m.pointAt, m.overAt);
    if (failedStatus(st)) return st;
    takePoint(m, closest);
    if (over) HEAPU8[over] = M.HEAPU8[m.overAt];
    return st;
  }

  function polyHeight(id, ref, pos, height) {
    var m = meshes[id];
    putPoints(m, pos, 0);
    var st = M._emscripten_bind_NavMeshQuery_getPolyHeight_3(m.q, ref, m.points, m.heightAt);
    if (!failedStatus(st)) HEAPF32[height >> 2] = M.HEAPF32[m.heightAt >> 2];
    return st;
  }

  // Points given as arrays into the package's scratch (as floats, the way
  // the bindings would pass them).
  function putArrays(m, a, b) {
    var o = m.points >> 2, H = M.HEAPF32;
    H[o] = a[0]; H[o + 1] = a[1]; H[o + 2] = a[2];
    if (b) { H[o + 3] = b[0]; H[o + 4] = b[1]; H[o + 5] = b[2]; }
  }

  // Polygons in a box, every one of them (the buffer grows until it holds all).
  function queryPolys(m, centre, half, filter) {
    var fp = M.getPointer(filter);
    for (;;) {
      putArrays(m, centre, half);
      M._emscripten_bind_NavMeshQuery_queryPolygons_6(m.q, m.points, m.points + 12, fp, M.getPointer(m.polys),
                                                      m.countAt, m.maxPolys);
      var n = M.HEAP32[m.countAt >> 2];
      if (n < m.maxPolys) {
        var refs = new Array(n), d = m.polys.getDataPointer() >> 2, H = M.HEAPU32;
        for (var i = 0; i < n; ++i) refs[i] = H[d + i];
        return refs;
      }
      m.maxPolys *= 4;
      m.polys.resize(m.maxPolys);
    }
  }

  // The surface straight below p (within the climb counts as at p), else the
  // lowest one above it. out: [ref, x, y, z].
  function onVerticalLine(id, p, include, exclude, out) {
    var m = meshes[id], filter = filterFor(m, include, exclude);
    var centre = [p[0], 0.5 * (m.bmin[1] + m.bmax[1]), p[2]];
    var half = [1e-3, 0.5 * (m.bmax[1] - m.bmin[1]) + 1.0, 1e-3];
    var refs = queryPolys(m, centre, half, filter);
    putArrays(m, p);
    var below = 0, belowY = 0, above = 0, aboveY = 0;
    for (var i = 0; i < refs.length; ++i) {
      if (failedStatus(M._emscripten_bind_NavMeshQuery_getPolyHeight_3(m.q, refs[i], m.points, m.heightAt))) continue;
      var h = M.HEAPF32[m.heightAt >> 2];
      if (Math.fround(h - p[1]) <= m.walkableClimb) {
        if (!below || h > belowY) { below = refs[i]; belowY = h; }
      } else if (!above || h < aboveY) {
        above = refs[i]; aboveY = h;
      }
    }
    if (below) { out[0] = below; out[1] = p[0]; out[2] = belowY; out[3] = p[2]; return true; }
    if (above) { out[0] = above; out[1] = p[0]; out[2] = aboveY; out[3] = p[2]; return true; }
    return false;
  }

  // The mesh point nearest p on the ground plane, however far.
  function horizontallyNearest(id, p, include, exclude, out) {
    var m = meshes[id], filter = filterFor(m, include, exclude);
    var f = Math.fround;
    var b = m, midY = f(0.5 * f(b.bmin[1] + b.bmax[1])), halfY = f(f(0.5 * f(b.bmax[1] - b.bmin[1])) + 1.0);
    var reach = f(Math.hypot(Math.max(Math.abs(f(p[0] - b.bmin[0])), Math.abs(f(p[0] - b.bmax[0]))),
                             Math.max(Math.abs(f(p[2] - b.bmin[2])), Math.abs(f(p[2] - b.bmax[2])))));
    var outside = Math.max(f(b.bmin[0] - p[0]), f(p[0] - b.bmax[0]), f(b.bmin[2] - p[2]), f(p[2] - b.bmax[2]), 0);
    var r = f(outside + 1.0);
    function search(halfXZ) {
      var refs = queryPolys(m, [p[0], midY, p[2]], [halfXZ, halfY, halfXZ], filter);
      putArrays(m, p);
      var best = null, at = m.pointAt >> 2;
      for (var i = 0; i < refs.length; ++i) {
        if (failedStatus(M._emscripten_bind_NavMeshQuery_closestPointOnPoly_4(m.q, refs[i], m.points, m.pointAt,
                                                                               m.overAt)))
          continue;
        var cx = M.HEAPF32[at], cy = M.HEAPF32[at + 1], cz = M.HEAPF32[at + 2];
        var dx = f(cx - p[0]), dz = f(cz - p[2]);
        var flat = f(f(dx * dx) + f(dz * dz));
        var rise = Math.abs(f(cy - p[1]));
        if (!best || flat < best.flat || (flat === best.flat && rise < best.rise))
          best = {ref: refs[i], x: cx, y: cy, z: cz, flat: flat, rise: rise};
      }
      return best;
    }
    for (;;) {
      var found = search(r);
      if (found) {
        var d = f(Math.sqrt(found.flat));
        if (!(d <= r)) found = search(f(f(d * 1.0001) + 1e-4));
        if (!found) return false;
        out[0] = found.ref; out[1] = found.x; out[2] = found.y; out[3] = found.z;
        return true;
      }
      if (r > reach) return false;
      r = f(r * 2);
    }
  }

  return {
    load: load,
    bakeTile: bakeTile,
    Plan: Plan,
    // A navmesh and query of the tile's bytes: {id, polyBits} (the bits of a
    // polygon index in its refs), or the reason it could not.
    loadMesh: function (bytes, queryNodes) {
      var made = loadTile(bytes, queryNodes);
      if (typeof made === 'string') return made;
      var id = nextMesh++;
      meshes[id] = made;
      return {id: id, polyBits: made.polyBits};
    },
    dropMesh: function (id) {
      if (meshes[id]) meshes[id].destroy();
      delete meshes[id];
    },
    findNearestPoly: findNearestPoly,
    onVerticalLine: onVerticalLine,
    horizontallyNearest: horizontallyNearest,
    findPath: findPath,
    findStraightPath: findStraightPath,
    moveAlongSurface: moveAlongSurface,
    closestPointOnPoly: closestPointOnPoly,
    polyHeight: polyHeight,
  };
})();

Module['preRun'] = Module['preRun'] || [];
Module['preRun'].push(function () {
  addRunDependency('recast-navigation');
  gaNav.load().then(function () { removeRunDependency('recast-navigation'); }, function (e) {
    err('navigation: could not load @recast-navigation: ' + e);
    abort(e);
  });
});
