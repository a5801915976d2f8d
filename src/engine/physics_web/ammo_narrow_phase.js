// The narrow phase of the web build's collision worlds, on ammo.js (Bullet
// compiled to its own wasm module). Loaded with the game's module (--pre-js):
// ammo.js is made ready before main runs, so the C++ side can call in
// synchronously from the first scene on.
//
// C++ keeps everything else (collision_world_web.cpp). Per detection pass it
// makes one call, pass(), with a batch of changed bodies and a list of
// candidate pairs; each pair gets a byte back: 1 when Bullet finds a contact
// of depth <= 0 between the two shapes as they stand now, else 0.

(function () {
  'use strict';

  // Where ammo.js comes from: a global Ammo factory if the page loaded it;
  // in a page that did not, a script tag for ammo.wasm.js beside the page;
  // under node, the copy beside this module, its wasm bytes read from disk
  // (so no fetch is ever involved).
  function loadAmmo() {
    if (typeof Ammo === 'function') return Ammo();
    if (typeof document !== 'undefined') {
      return new Promise(function (resolve, reject) {
        var script = document.createElement('script');
        script.src = 'ammo.wasm.js';
        script.onload = function () {
          Ammo().then(resolve, reject);
        };
        script.onerror = function () {
          reject(new Error('ammo.wasm.js did not load'));
        };
        document.head.appendChild(script);
      });
    }
    var path = require('path');
    var fs = require('fs');
    var dir = typeof __dirname !== 'undefined' ? __dirname : '.';
    var factory = require(path.join(dir, 'ammo.wasm.js'));
    return factory({ wasmBinary: fs.readFileSync(path.join(dir, 'ammo.wasm.wasm')) });
  }

  var A = null;          // the ammo.js module once loaded
  var shared = null;     // what every world shares: Bullet's dispatcher and a world to call contactPairTest on
  var worlds = {};
  var nextWorld = 1;

  function setUp() {
    var config = new A.btDefaultCollisionConfiguration();
    var dispatcher = new A.btCollisionDispatcher(config);
    var broadphase = new A.btDbvtBroadphase();
    var solver = new A.btSequentialImpulseConstraintSolver();
    // No body is ever added to it: only its contactPairTest is used, which
    // runs Bullet's algorithm for two objects' shapes on the spot.
    var world = new A.btDiscreteDynamicsWorld(dispatcher, broadphase, solver, config);
    var touching = false;
    var callback = new A.ConcreteContactResultCallback();
    callback.addSingleResult = function (point) {
      if (A.wrapPointer(point, A.btManifoldPoint).getDistance() <= 0) touching = true;
      return 0;
    };
    shared = {
      world: world,
      vector: new A.btVector3(0, 0, 0),
      quaternion: new A.btQuaternion(0, 0, 0, 1),
      touch: function (a, b) {
        touching = false;
        world.contactPairTest(a, b, callback);
        return touching;
      },
    };
    checkTransformLayout();
  }

  // A pose is written straight into the object's own transform (a call into
  // ammo.js per number costs more than the detection itself): btTransform
  // is its basis, three rows of four floats, then its origin. Both checked
  // once against what Bullet itself writes there.
  var kOrigin = 12;

  // btMatrix3x3::setRotation, step by step in single precision (Math.fround
  // after each operation gives exactly the float result), so the basis is
  // bit for bit the one Bullet makes from the quaternion.
  var fround = Math.fround;
  function writeBasis(h, at, x, y, z, w) {
    var d = fround(fround(fround(fround(x * x) + fround(y * y)) + fround(z * z)) + fround(w * w));
    var s = fround(2 / d);
    var xs = fround(x * s), ys = fround(y * s), zs = fround(z * s);
    var wx = fround(w * xs), wy = fround(w * ys), wz = fround(w * zs);
    var xx = fround(x * xs), xy = fround(x * ys), xz = fround(x * zs);
    var yy = fround(y * ys), yz = fround(y * zs), zz = fround(z * zs);
    h[at] = 1 - fround(yy + zz); h[at + 1] = xy - wz; h[at + 2] = xz + wy; h[at + 3] = 0;
    h[at + 4] = xy + wz; h[at + 5] = 1 - fround(xx + zz); h[at + 6] = yz - wx; h[at + 7] = 0;
    h[at + 8] = xz - wy; h[at + 9] = yz + wx; h[at + 10] = 1 - fround(xx + yy); h[at + 11] = 0;
  }
  function transformAt(object) {
    return A.getPointer(object.getWorldTransform()) >> 2;
  }
  function checkTransformLayout() {
    var object = new A.btGhostObject();
    var t = new A.btTransform();
    shared.vector.setValue(1.5, -2.25, 3.125);
    shared.quaternion.setValue(0, 0, 0, 1);
    t.setOrigin(shared.vector);
    t.setRotation(shared.quaternion);
    object.setWorldTransform(t);
    var f = A.HEAPF32, at = transformAt(object);
    var ok = f[at] === 1 && f[at + 5] === 1 && f[at + 10] === 1 && f[at + 1] === 0 &&
             f[at + kOrigin] === 1.5 && f[at + kOrigin + 1] === -2.25 && f[at + kOrigin + 2] === 3.125;
    // Turned ones, unit and not: the basis written here against Bullet's.
    var turns = [[0.1, 0.7, -0.2, 0.68], [0.5, 0.5, 0.5, 0.5], [-0.3, 0.01, 0.9, -0.3], [3, -1, 2, 0.5],
                 [1e-3, 2e-3, -5e-4, 1e-3], [0, 0.7071068, 0, 0.7071068]];
    var mine = new Float32Array(12);
    for (var i = 0; ok && i < turns.length; ++i) {
      var q = turns[i].map(fround);
      shared.quaternion.setValue(q[0], q[1], q[2], q[3]);
      t.setRotation(shared.quaternion);
      writeBasis(mine, 0, q[0], q[1], q[2], q[3]);
      var bullet = A.HEAPF32, tat = A.getPointer(t) >> 2;
      for (var k = 0; k < 12; ++k) ok = ok && (k % 4 === 3 || Object.is(mine[k], bullet[tat + k]));
    }
    A.destroy(t);
    A.destroy(object);
    if (!ok) abort('collision: this ammo.js lays out or turns btTransform differently');
  }

  var BOX = 0, SPHERE = 1, CAPSULE = 2, CONE = 3, REMOVED = -1;
  var WORDS = 13; // a body record: id, kind, axis, dims[3], origin[3], rotation[4]

  function makeShape(kind, axis, d0, d1, d2) {
    var shape;
    switch (kind) {
      case SPHERE: return new A.btSphereShape(d0);
      case CAPSULE:
        return axis === 0 ? new A.btCapsuleShapeX(d0, d1)
          : axis === 2 ? new A.btCapsuleShapeZ(d0, d1) : new A.btCapsuleShape(d0, d1);
      case CONE:
        shape = axis === 0 ? new A.btConeShapeX(d0, d1)
          : axis === 2 ? new A.btConeShapeZ(d0, d1) : new A.btConeShape(d0, d1);
        break;
      default:
        shared.vector.setValue(d0, d1, d2);
        shape = new A.btBoxShape(shared.vector);
        break;
    }
    // Boxes and cones without Bullet's default margin, which rounds box
    // edges off and inflates cones (the native build does the same).
    shape.setMargin(0);
    return shape;
  }

  function drop(body) {
    A.destroy(body.object);
    A.destroy(body.shape);
  }

  function apply(world, i32, f32, at) {
    var id = i32[at], kind = i32[at + 1], axis = i32[at + 2];
    var body = world.bodies.get(id);
    if (kind === REMOVED) {
      if (body) {
        drop(body);
        world.bodies.delete(id);
      }
      return;
    }
    var d0 = f32[at + 3], d1 = f32[at + 4], d2 = f32[at + 5];
    if (!body) {
      var object = new A.btGhostObject();
      body = { object: object, at: transformAt(object), shape: null,
               kind: 0, axis: 0, d0: 0, d1: 0, d2: 0, rotated: false, qx: 0, qy: 0, qz: 0, qw: 0 };
      world.bodies.set(id, body);
    }
    if (!body.shape || body.kind !== kind || body.axis !== axis || !same(body.d0, d0) || !same(body.d1, d1) ||
        !same(body.d2, d2)) {
      var old = body.shape;
      body.shape = makeShape(kind, axis, d0, d1, d2);
      body.kind = kind; body.axis = axis; body.d0 = d0; body.d1 = d1; body.d2 = d2;
      body.object.setCollisionShape(body.shape);
      if (old) A.destroy(old);
    }
    // The basis from the quaternion, written in place, done again only when
    // the rotation changed.
    var qx = f32[at + 9], qy = f32[at + 10], qz = f32[at + 11], qw = f32[at + 12];
    var h = A.HEAPF32;
    if (!body.rotated || !same(body.qx, qx) || !same(body.qy, qy) || !same(body.qz, qz) || !same(body.qw, qw)) {
      writeBasis(h, body.at, qx, qy, qz, qw);
      body.qx = qx; body.qy = qy; body.qz = qz; body.qw = qw;
      body.rotated = true;
    }
    var o = body.at + kOrigin;
    h[o] = f32[at + 6];
    h[o + 1] = f32[at + 7];
    h[o + 2] = f32[at + 8];
    h[o + 3] = 0;
  }

  // Exactly the same number (NaN the same as NaN, -0 not the same as 0).
  function same(a, b) { return Object.is(a, b); }

  Module['gaCollision'] = {
    open: function () {
      if (!shared) setUp();
      var handle = nextWorld++;
      worlds[handle] = { bodies: new Map() };
      return handle;
    },
    close: function (handle) {
      var world = worlds[handle];
      if (!world) return;
      world.bodies.forEach(drop);
      delete worlds[handle];
    },
    pass: function (handle, bodies, bodyCount, pairs, pairCount, answers) {
      var world = worlds[handle];
      var i32 = HEAP32, f32 = HEAPF32, u8 = HEAPU8;
      for (var i = 0; i < bodyCount; ++i) apply(world, i32, f32, (bodies >> 2) + i * WORDS);
      var p = pairs >> 2;
      for (var k = 0; k < pairCount; ++k) {
        var a = world.bodies.get(i32[p + 2 * k]);
        var b = world.bodies.get(i32[p + 2 * k + 1]);
        u8[answers + k] = a && b && shared.touch(a.object, b.object) ? 1 : 0;
      }
    },
  };

  // ammo.js loads alongside our own wasm and data; main waits for both.
  var failure = null;
  var loading = loadAmmo().then(function (ammo) {
    A = ammo;
  }, function (e) {
    failure = e;
  });
  Module['preRun'] = [].concat(Module['preRun'] || []);
  Module['preRun'].push(function () {
    addRunDependency('ammo.js');
    loading.then(function () {
      if (failure) {
        err('collision: ammo.js did not load: ' + failure);
        abort(failure);
        return;
      }
      removeRunDependency('ammo.js');
    });
  });
})();
