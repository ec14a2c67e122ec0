-- Reads and writes of the company's records through procedures: the caller's membership and
-- rights are checked here, on the server, before anything is touched.

-- Upserts one row by id from a JSON map. Only the keys that name columns are written; an
-- update leaves the other columns as they are and never moves the row to another company.
create or replace function private.upsert_row(p_table regclass, p_data jsonb)
returns jsonb
language plpgsql
security definer
set search_path = public
as $$
declare
  v_columns text[];
  v_updates text[];
  v_result jsonb;
begin
  select array_agg(quote_ident(a.attname) order by a.attnum),
         array_agg(format('%1$I = excluded.%1$I', a.attname) order by a.attnum)
           filter (where a.attname not in ('id', 'company_id', 'created_at'))
    into v_columns, v_updates
  from pg_attribute a
  where a.attrelid = p_table and a.attnum > 0 and not a.attisdropped
    and p_data ? a.attname::text
    and a.attname not in ('created_at', 'updated_at');

  if v_columns is null or not (p_data ? 'id') then
    raise exception 'Rekord nie ma identyfikatora.' using errcode = '22023', detail = 'missing_id';
  end if;

  execute format(
    'insert into %1$s as t (%2$s) select %2$s from jsonb_populate_record(null::%1$s, $1) '
    'on conflict (id) do %3$s returning to_jsonb(t.*)',
    p_table, array_to_string(v_columns, ', '),
    case when v_updates is null then 'update set id = excluded.id'
         else 'update set ' || array_to_string(v_updates, ', ') end)
    into v_result
    using p_data;
  return v_result;
end;
$$;

revoke all on function private.upsert_row(regclass, jsonb) from public;

create or replace function private.json_uuid(p_data jsonb, p_key text)
returns uuid
language plpgsql
immutable
set search_path = public
as $$
begin
  return nullif(p_data ->> p_key, '')::uuid;
exception when invalid_text_representation then
  raise exception 'Nieprawidłowy identyfikator w polu %.', p_key
    using errcode = '22023', detail = 'invalid_' || p_key;
end;
$$;

-- read_company_records(target_company_id, resource): the rows of one resource of a company
-- the caller belongs to; orders newest first with their items under order_items.
create or replace function public.read_company_records(target_company_id uuid, resource text)
returns jsonb
language plpgsql
stable
security definer
set search_path = public
as $$
begin
  perform private.require_permission(target_company_id);
  case resource
    when 'customers' then
      return coalesce((select jsonb_agg(to_jsonb(c) order by c.name, c.id)
                       from public.customers c where c.company_id = target_company_id), '[]');
    when 'powders' then
      return coalesce((select jsonb_agg(to_jsonb(p) order by p.ral_color, p.id)
                       from public.powders p where p.company_id = target_company_id), '[]');
    when 'orders' then
      return coalesce((
        select jsonb_agg(to_jsonb(o) || jsonb_build_object('order_items', coalesce((
                 select jsonb_agg(to_jsonb(i) order by i.created_at, i.id)
                 from public.order_items i where i.order_id = o.id), '[]'::jsonb))
               order by o.received_at desc, o.id)
        from public.orders o where o.company_id = target_company_id), '[]');
    else
      raise exception 'Nieznany rodzaj rekordów: %.', resource
        using errcode = '22023', detail = 'unknown_resource';
  end case;
end;
$$;

-- save_company_record(resource, record_data): upserts one row of orders, customers, powders
-- or quality_issues. The company comes from the row, and only after the caller is checked
-- against it (and against the company of a stored row with the same id).
create or replace function public.save_company_record(resource text, record_data jsonb)
returns jsonb
language plpgsql
security definer
set search_path = public
as $$
declare
  v_company uuid;
  v_id uuid;
  v_stored_company uuid;
  v_internal boolean;
  v_stored_internal boolean;
  v_order uuid;
begin
  if jsonb_typeof(record_data) is distinct from 'object' then
    raise exception 'Nieprawidłowe dane rekordu.' using errcode = '22023', detail = 'invalid_record';
  end if;
  if resource is null or resource not in ('orders', 'customers', 'powders', 'quality_issues') then
    raise exception 'Nieznany rodzaj rekordów: %.', resource
      using errcode = '22023', detail = 'unknown_resource';
  end if;
  v_company := private.json_uuid(record_data, 'company_id');
  v_id := private.json_uuid(record_data, 'id');
  if v_company is null or v_id is null then
    raise exception 'Rekord nie ma identyfikatora firmy lub własnego.'
      using errcode = '22023', detail = 'missing_id';
  end if;
  perform private.require_permission(v_company);

  execute format('select company_id from public.%I where id = $1 for update', resource)
    into v_stored_company using v_id;
  if v_stored_company is not null and v_stored_company <> v_company then
    raise exception 'Rekord należy do innej lakierni.'
      using errcode = '42501', detail = 'foreign_record';
  end if;

  case resource
    when 'customers' then
      perform private.require_permission(v_company, 'can_manage_customers');
    when 'powders' then
      perform private.require_permission(v_company, 'can_manage_inventory');
    when 'orders' then
      select o.is_internal into v_internal from public.orders o where o.id = v_id;
      perform private.require_order_edit(v_company,
        coalesce(v_internal, false) or coalesce((record_data ->> 'is_internal')::boolean, false));
    when 'quality_issues' then
      v_order := private.json_uuid(record_data, 'order_id');
      select o.is_internal into v_internal
      from public.orders o where o.id = v_order and o.company_id = v_company;
      if not found then
        raise exception 'Nie znaleziono zlecenia.' using errcode = 'P0002', detail = 'order_not_found';
      end if;
      -- A stored defect is also changed under the rights of the order it hangs on now.
      select o.is_internal into v_stored_internal
      from public.quality_issues q join public.orders o on o.id = q.order_id
      where q.id = v_id;
      perform private.require_order_edit(v_company,
        coalesce(v_internal, false) or coalesce(v_stored_internal, false));
  end case;

  return private.upsert_row(format('public.%I', resource)::regclass, record_data);
end;
$$;

-- The order of a company locked for a change by a caller who may edit it.
create or replace function private.lock_order_for_edit(p_company uuid, p_order uuid)
returns public.orders
language plpgsql
security definer
set search_path = public
as $$
declare
  v_order public.orders;
begin
  perform private.require_permission(p_company);
  select * into v_order from public.orders o
  where o.id = p_order and o.company_id = p_company
  for update;
  if not found then
    raise exception 'Nie znaleziono zlecenia.' using errcode = 'P0002', detail = 'order_not_found';
  end if;
  perform private.require_order_edit(p_company, v_order.is_internal);
  return v_order;
end;
$$;

revoke all on function private.lock_order_for_edit(uuid, uuid) from public;

-- Columns that patch_order may change; reservations, the number and the kind of order have
-- their own operations.
create or replace function private.patchable_order_columns()
returns text[]
language sql
immutable
as $$
  select array['customer_id', 'status', 'accepted_by_name', 'received_at', 'due_at',
    'collected_at', 'internal_notes', 'requires_sandblasting', 'sandblasting_price_per_m2',
    'sandblasting_billing_mode', 'sandblasting_hourly_rate', 'sandblasting_hours',
    'requires_surface_preparation', 'surface_preparation_billing_mode',
    'surface_preparation_price_per_m2', 'surface_preparation_hourly_rate',
    'surface_preparation_hours', 'painting_price_per_m2', 'painting_billing_mode',
    'painting_price_per_item', 'add_vat', 'requires_primer', 'primer_price_per_m2',
    'primer_billing_mode', 'primer_price_per_item', 'revenue_gross', 'fuel_used', 'fuel_unit',
    'powder_cost', 'energy_cost', 'labor_cost', 'other_cost', 'amount_paid', 'payment_status',
    'payment_due_at'];
$$;

-- patch_order(target_company_id, target_order_id, changes): changes some columns of one order.
create or replace function public.patch_order(target_company_id uuid, target_order_id uuid,
                                              changes jsonb)
returns jsonb
language plpgsql
security definer
set search_path = public
as $$
declare
  v_unknown text;
  v_sets text;
  v_result jsonb;
begin
  perform private.lock_order_for_edit(target_company_id, target_order_id);

  if jsonb_typeof(changes) is distinct from 'object' then
    raise exception 'Nieprawidłowe zmiany zlecenia.' using errcode = '22023', detail = 'invalid_changes';
  end if;
  select k into v_unknown
  from jsonb_object_keys(changes) k
  where k <> all (private.patchable_order_columns())
  limit 1;
  if v_unknown is not null then
    raise exception 'Tego pola zlecenia nie można zmienić: %.', v_unknown
      using errcode = '22023', detail = 'unknown_column';
  end if;

  select string_agg(format('%1$I = r.%1$I', k), ', ')
    into v_sets
  from jsonb_object_keys(changes) k;
  if v_sets is null then
    select to_jsonb(o) into v_result from public.orders o where o.id = target_order_id;
    return v_result;
  end if;

  execute format(
    'update public.orders o set %s from jsonb_populate_record(null::public.orders, $1) r '
    'where o.id = $2 returning to_jsonb(o.*)', v_sets)
    into v_result
    using changes, target_order_id;
  return v_result;
end;
$$;

-- list_company_members_for_management(target_company_id): the team of a company, for the
-- owner and for members who manage employees.
create or replace function public.list_company_members_for_management(target_company_id uuid)
returns jsonb
language plpgsql
stable
security definer
set search_path = public
as $$
begin
  perform private.require_permission(target_company_id, 'can_manage_employees');
  return coalesce((
    select jsonb_agg(jsonb_build_object(
             'user_id', m.user_id,
             'role', m.role,
             'display_name', m.display_name,
             'staff_login_code', m.staff_login_code,
             'can_view_statistics', m.can_view_statistics,
             'can_view_prices', m.can_view_prices,
             'can_manage_customers', m.can_manage_customers,
             'can_manage_inventory', m.can_manage_inventory,
             'can_edit_orders', m.can_edit_orders,
             'can_manage_internal_production', m.can_manage_internal_production,
             'can_manage_employees', m.can_manage_employees)
           order by m.role = 'owner' desc, m.display_name, m.user_id)
    from public.company_members m
    where m.company_id = target_company_id), '[]');
end;
$$;

revoke all on function public.read_company_records(uuid, text),
  public.save_company_record(text, jsonb), public.patch_order(uuid, uuid, jsonb),
  public.list_company_members_for_management(uuid) from public, anon;
grant execute on function public.read_company_records(uuid, text),
  public.save_company_record(text, jsonb), public.patch_order(uuid, uuid, jsonb),
  public.list_company_members_for_management(uuid) to authenticated, service_role;
