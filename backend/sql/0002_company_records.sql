-- The shop's records: customers, stock, suppliers, orders and what hangs off them.
-- Every row carries company_id; children reference their parent together with the company
-- (composite keys), so a row can never point at another company's record.

create table public.customers (
  id uuid primary key default gen_random_uuid(),
  company_id uuid not null references public.companies (id) on delete cascade,
  name text not null,
  tax_id text default '',
  address text default '',
  phone text default '',
  email text default '',
  notes text default '',
  default_rate_m2 numeric default 0,
  created_at timestamptz not null default now(),
  updated_at timestamptz not null default now(),
  unique (company_id, id)
);

create table public.paint_suppliers (
  id uuid primary key default gen_random_uuid(),
  company_id uuid not null references public.companies (id) on delete cascade,
  name text not null,
  contact_person text default '',
  phone text default '',
  email text default '',
  notes text default '',
  logo_id text default '',
  tax_id text default '',
  address text default '',
  created_at timestamptz not null default now(),
  updated_at timestamptz not null default now(),
  unique (company_id, id)
);

create table public.powders (
  id uuid primary key default gen_random_uuid(),
  company_id uuid not null references public.companies (id) on delete cascade,
  product_name text not null,
  ral_color text not null,
  finish text default '',
  quantity_kg numeric not null default 0,
  minimum_kg numeric not null default 0,
  unit_cost numeric default 0,
  is_primer boolean default false,
  supplier_id uuid,
  created_at timestamptz not null default now(),
  updated_at timestamptz not null default now(),
  unique (company_id, id),
  foreign key (company_id, supplier_id) references public.paint_suppliers (company_id, id)
    on delete set null (supplier_id)
);

create table public.workshop_suppliers (
  id uuid primary key default gen_random_uuid(),
  company_id uuid not null references public.companies (id) on delete cascade,
  name text not null,
  category text default 'Inne',
  contact_person text default '',
  phone text default '',
  email text default '',
  website text default '',
  tax_id text default '',
  address text default '',
  notes text default '',
  preferred boolean default false,
  created_at timestamptz not null default now(),
  updated_at timestamptz not null default now()
);

create table public.powder_purchase_orders (
  id uuid primary key default gen_random_uuid(),
  company_id uuid not null references public.companies (id) on delete cascade,
  supplier_id uuid not null,
  powder_id uuid,
  ral_color text default '',
  finish text default '',
  quantity_kg numeric not null,
  notes text default '',
  status text default 'draft' check (status in ('draft', 'sent')),
  created_at timestamptz not null default now(),
  updated_at timestamptz not null default now(),
  foreign key (company_id, supplier_id) references public.paint_suppliers (company_id, id)
    on delete cascade,
  foreign key (company_id, powder_id) references public.powders (company_id, id)
    on delete set null (powder_id)
);

create table public.applicators (
  id uuid primary key default gen_random_uuid(),
  company_id uuid not null references public.companies (id) on delete cascade,
  name text not null,
  manufacturer text,
  model text default '',
  notes text default '',
  service_contact_name text default '',
  service_contact_phone text default '',
  created_at timestamptz not null default now(),
  updated_at timestamptz not null default now()
);

create table public.orders (
  id uuid primary key default gen_random_uuid(),
  company_id uuid not null references public.companies (id) on delete cascade,
  customer_id uuid,
  is_internal boolean not null default false,
  order_number text not null,
  status text not null default 'accepted',
  accepted_by_name text default '',
  received_at timestamptz not null default now(),
  due_at timestamptz,
  collected_at timestamptz,
  internal_notes text default '',
  requires_sandblasting boolean default false,
  sandblasting_price_per_m2 numeric default 0,
  sandblasting_billing_mode text default 'm2',
  sandblasting_hourly_rate numeric default 0,
  sandblasting_hours numeric default 0,
  requires_surface_preparation boolean default false,
  surface_preparation_billing_mode text default 'm2',
  surface_preparation_price_per_m2 numeric default 0,
  surface_preparation_hourly_rate numeric default 0,
  surface_preparation_hours numeric default 0,
  painting_price_per_m2 numeric default 0,
  painting_billing_mode text default 'm2',
  painting_price_per_item numeric default 0,
  add_vat boolean default false,
  requires_primer boolean default false,
  primer_price_per_m2 numeric default 0,
  primer_billing_mode text default 'm2',
  primer_price_per_item numeric default 0,
  primer_powder_id uuid,
  primer_powder_kg numeric default 0,
  reserved_powder_id uuid,
  reserved_powder_kg numeric default 0,
  revenue_gross numeric default 0,
  fuel_used numeric default 0,
  fuel_unit text default 'm³',
  powder_cost numeric default 0,
  energy_cost numeric default 0,
  labor_cost numeric default 0,
  other_cost numeric default 0,
  amount_paid numeric default 0,
  payment_status text default 'unpaid',
  payment_due_at date,
  created_at timestamptz not null default now(),
  updated_at timestamptz not null default now(),
  constraint orders_company_id_order_number_key unique (company_id, order_number),
  unique (company_id, id),
  foreign key (company_id, customer_id) references public.customers (company_id, id),
  foreign key (company_id, reserved_powder_id) references public.powders (company_id, id)
    on delete set null (reserved_powder_id),
  foreign key (company_id, primer_powder_id) references public.powders (company_id, id)
    on delete set null (primer_powder_id)
);

create index orders_company_received_idx on public.orders (company_id, received_at desc);

create table public.order_items (
  id uuid primary key default gen_random_uuid(),
  company_id uuid not null references public.companies (id) on delete cascade,
  order_id uuid not null,
  name text not null,
  quantity integer not null default 1,
  area_m2 numeric not null default 0,
  ral_color text default '',
  shape text default 'manual',
  finish text default '',
  material text default '',
  created_at timestamptz not null default now(),
  foreign key (company_id, order_id) references public.orders (company_id, id) on delete cascade
);

create index order_items_order_idx on public.order_items (order_id);

create table public.order_photos (
  id uuid primary key default gen_random_uuid(),
  company_id uuid not null references public.companies (id) on delete cascade,
  order_id uuid not null,
  storage_path text not null,
  photo_type text not null default 'received' check (photo_type in ('received', 'completed')),
  created_at timestamptz not null default now(),
  foreign key (company_id, order_id) references public.orders (company_id, id) on delete cascade
);

create index order_photos_order_idx on public.order_photos (order_id, created_at desc);

create table public.quality_issues (
  id uuid primary key default gen_random_uuid(),
  company_id uuid not null references public.companies (id) on delete cascade,
  order_id uuid not null,
  issue_type text not null default 'rework' check (issue_type in ('defect', 'rework', 'rejected')),
  description text default '',
  extra_powder_kg numeric default 0,
  extra_cost numeric default 0,
  created_at timestamptz not null default now(),
  updated_at timestamptz not null default now(),
  foreign key (company_id, order_id) references public.orders (company_id, id) on delete cascade
);

-- Written only by the painting procedures.
create table public.coating_runs (
  id uuid primary key default gen_random_uuid(),
  company_id uuid not null references public.companies (id) on delete cascade,
  order_id uuid not null,
  operation_id uuid,
  area_m2 numeric not null default 0,
  powder_used_kg numeric not null default 0,
  primer_used_kg numeric not null default 0,
  powder_id uuid,
  primer_powder_id uuid,
  created_by uuid default auth.uid(),
  created_at timestamptz not null default now(),
  foreign key (company_id, order_id) references public.orders (company_id, id) on delete cascade
);

create index coating_runs_company_idx on public.coating_runs (company_id, created_at desc);
create index coating_runs_order_idx on public.coating_runs (order_id);

-- Stock history; written only by the stock procedures.
create table public.inventory_movements (
  id uuid primary key default gen_random_uuid(),
  company_id uuid not null references public.companies (id) on delete cascade,
  powder_id uuid not null,
  movement_type text not null,
  quantity_delta_kg numeric not null,
  note text,
  order_id uuid,
  operation_id uuid,
  created_by uuid default auth.uid(),
  created_at timestamptz not null default now(),
  foreign key (company_id, powder_id) references public.powders (company_id, id) on delete cascade
);

create index inventory_movements_powder_idx on public.inventory_movements (powder_id, created_at desc);

-- Purchases recorded from suppliers' invoices.
create table public.powder_purchases (
  id uuid primary key default gen_random_uuid(),
  company_id uuid not null references public.companies (id) on delete cascade,
  powder_id uuid not null,
  operation_id uuid not null unique,
  delivered_quantity_kg numeric not null check (delivered_quantity_kg > 0),
  purchase_unit_cost numeric not null check (purchase_unit_cost >= 0),
  supplier_name text not null default '',
  invoice_number text not null default '',
  source_filename text not null default '',
  created_by uuid default auth.uid(),
  created_at timestamptz not null default now(),
  foreign key (company_id, powder_id) references public.powders (company_id, id) on delete cascade
);

-- A company keeps at most six applicators.
create or replace function private.applicators_limit()
returns trigger
language plpgsql
security definer
set search_path = public
as $$
begin
  -- An upsert of a stored applicator is an update, not a new one.
  if exists (select 1 from public.applicators a where a.id = new.id) then
    return new;
  end if;
  perform pg_advisory_xact_lock(hashtext('applicators:' || new.company_id::text));
  if (select count(*) from public.applicators a where a.company_id = new.company_id) >= 6 then
    raise exception 'Możesz zapisać maksymalnie 6 aplikatorów.'
      using errcode = 'P0001', detail = 'applicator_limit';
  end if;
  return new;
end;
$$;

create trigger applicators_limit before insert on public.applicators
  for each row execute function private.applicators_limit();

do $$
declare
  t text;
begin
  foreach t in array array['customers', 'paint_suppliers', 'powders', 'workshop_suppliers',
    'powder_purchase_orders', 'applicators', 'orders', 'quality_issues']
  loop
    execute format('create trigger %I before update on public.%I for each row '
                   'execute function private.touch_updated_at()', t || '_touch', t);
  end loop;
  foreach t in array array['customers', 'paint_suppliers', 'powders', 'workshop_suppliers',
    'powder_purchase_orders', 'applicators', 'orders', 'order_items', 'order_photos',
    'quality_issues', 'coating_runs', 'inventory_movements', 'powder_purchases']
  loop
    execute format('create trigger %I before update on public.%I for each row '
                   'execute function private.keep_company_id()', t || '_keep_company', t);
    execute format('alter table public.%I enable row level security', t);
    execute format('revoke all on public.%I from anon, authenticated', t);
    execute format('grant all on public.%I to service_role', t);
    execute format('create policy %I on public.%I for select to authenticated '
                   'using (private.is_member(company_id))', t || '_select', t);
  end loop;
end;
$$;

-- Who may write what: customers need the customer right, stock and suppliers the inventory
-- right, orders and their parts the order right (own production also its own right).
do $$
declare
  t text;
  flag text;
begin
  for t, flag in
    select * from (values ('customers', 'can_manage_customers'),
      ('paint_suppliers', 'can_manage_inventory'), ('powders', 'can_manage_inventory'),
      ('workshop_suppliers', 'can_manage_inventory'), ('powder_purchase_orders', 'can_manage_inventory'),
      ('applicators', 'can_manage_inventory')) v (t, flag)
  loop
    execute format('grant select, insert, update, delete on public.%I to authenticated', t);
    execute format('create policy %I on public.%I for insert to authenticated '
                   'with check (private.has_permission(company_id, %L))', t || '_insert', t, flag);
    execute format('create policy %I on public.%I for update to authenticated '
                   'using (private.has_permission(company_id, %L)) '
                   'with check (private.has_permission(company_id, %L))', t || '_update', t, flag, flag);
    execute format('create policy %I on public.%I for delete to authenticated '
                   'using (private.has_permission(company_id, %L))', t || '_delete', t, flag);
  end loop;
end;
$$;

create or replace function private.can_edit_order_id(p_company uuid, p_order uuid)
returns boolean
language sql
stable
security definer
set search_path = public
as $$
  select coalesce((select private.can_edit_order(o.company_id, o.is_internal)
                   from public.orders o where o.id = p_order and o.company_id = p_company), false);
$$;

revoke all on function private.can_edit_order_id(uuid, uuid) from public;
grant execute on function private.can_edit_order_id(uuid, uuid) to authenticated, service_role;

grant select, insert, update, delete on public.orders to authenticated;
create policy orders_insert on public.orders for insert to authenticated
  with check (private.can_edit_order(company_id, is_internal));
create policy orders_update on public.orders for update to authenticated
  using (private.can_edit_order(company_id, is_internal))
  with check (private.can_edit_order(company_id, is_internal));
create policy orders_delete on public.orders for delete to authenticated
  using (private.can_edit_order(company_id, is_internal));

do $$
declare
  t text;
begin
  foreach t in array array['order_items', 'order_photos', 'quality_issues']
  loop
    execute format('grant select, insert, update, delete on public.%I to authenticated', t);
    execute format('create policy %I on public.%I for insert to authenticated '
                   'with check (private.can_edit_order_id(company_id, order_id))', t || '_insert', t);
    execute format('create policy %I on public.%I for update to authenticated '
                   'using (private.can_edit_order_id(company_id, order_id)) '
                   'with check (private.can_edit_order_id(company_id, order_id))', t || '_update', t);
    execute format('create policy %I on public.%I for delete to authenticated '
                   'using (private.can_edit_order_id(company_id, order_id))', t || '_delete', t);
  end loop;
end;
$$;

-- Read-only for members: written by the procedures.
grant select on public.coating_runs to authenticated;
grant select on public.inventory_movements, public.powder_purchases to authenticated;
drop policy inventory_movements_select on public.inventory_movements;
create policy inventory_movements_select on public.inventory_movements for select to authenticated
  using (private.has_permission(company_id, 'can_manage_inventory'));
drop policy powder_purchases_select on public.powder_purchases;
create policy powder_purchases_select on public.powder_purchases for select to authenticated
  using (private.has_permission(company_id, 'can_manage_inventory'));

-- Other devices of the shop hear about these tables through the hosted realtime service.
do $$
begin
  if exists (select 1 from pg_publication where pubname = 'supabase_realtime') then
    alter publication supabase_realtime add table public.order_items, public.applicators,
      public.coating_runs;
  end if;
end;
$$;
